// A controller made by hand, for trying Korbix's controller side without one: a JACK client named
// "Virtual Controller" (or the first argument) with an output port "out" that sends what is typed
// and an input port "in" that prints what Korbix sends back (its LEDs). Each line of standard input
// is a message in hex ("90 24 7f"), or "sleep MS"; each message received is printed as
// "<- 90 24 7f". Ends at the end of the input, after a last half second of listening.
//
//   printf '90 24 7f\n80 24 00\n' | korbix_virtual_controller
#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "jack_midi_rig.h"

namespace {

size_t printed = 0;

void printReceived(korbix::test::JackMidiClient& deck) {
  const auto got = deck.received();
  for (; printed < got.size(); ++printed) {
    std::printf("<-");
    for (uint8_t b : got[printed]) std::printf(" %02x", b);
    std::printf("\n");
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  korbix::test::JackMidiClient deck(argc > 1 ? argv[1] : "Virtual Controller");
  if (!deck.ok()) {
    std::fprintf(stderr, "virtual controller: no JACK server (start one: jackd -d dummy)\n");
    return 1;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first == "sleep") {
      int ms = 0;
      words >> ms;
      for (int waited = 0; waited < ms; waited += 10) {
        printReceived(deck);
        QThread::msleep(10);
      }
      continue;
    }
    std::vector<uint8_t> bytes{static_cast<uint8_t>(std::stoi(first, nullptr, 16))};
    for (std::string hex; words >> hex;) bytes.push_back(static_cast<uint8_t>(std::stoi(hex, nullptr, 16)));
    deck.send(bytes);
    std::printf("-> %s\n", line.c_str() + line.find_first_not_of(" "));
    printReceived(deck);
  }
  QThread::msleep(500);
  printReceived(deck);
  return 0;
}
