// The bytes of a controller's messages as the bindings read them, and the bindings as text: every
// command and mode writes a line that reads back as itself, lines that are no binding say why, and
// a bindings file with comments, a curve and its controller's name reads as its bindings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controller/binding_text.h"
#include "controller/midi_message.h"
#include "fake_window.h"

namespace korbix::test {
namespace {

using ::testing::ElementsAre;

// Static tables and one generated list drive the parsers for messages, binding lines and whole
// files, with no window or device involved. Events and bindings in code count channels from 0,
// while the text form counts them from 1, so the same channel looks one higher in a line. Lines
// and files are checked in two directions: written text must parse back to an equal value, and
// refused text must give its exact message. Parsers report failure through an empty optional,
// which is tested before the value is read.
struct ParseCase {
  // Hex text that bytesOf turns into the raw message; its length counts too, since the last case
  // has two bytes.
  const char* bytes;
  // Empty where parseMidi must refuse the bytes.
  std::optional<MidiEvent> event;
};

// The low half of the first byte is the channel, so 9f is channel 15. A pitch bend sends its low
// seven bits first: e2 01 40 is 1 + 64 * 128 = 8193, and 7f 7f gives the top value, 16383. A bend
// has no number of its own, so its control carries 0.
const ParseCase kParseCases[] = {
    {"90 24 7f", MidiEvent{{MidiKind::Note, 0, 36}, 127}},
    {"9f 24 00", MidiEvent{{MidiKind::Note, 15, 36}, 0}},
    {"83 24 40", MidiEvent{{MidiKind::Note, 3, 36}, 0}},  // a note off's velocity is no press
    {"b1 07 64", MidiEvent{{MidiKind::ControlChange, 1, 7}, 100}},
    {"e0 7f 7f", MidiEvent{{MidiKind::PitchBend, 0, 0}, 16383}},
    {"e2 01 40", MidiEvent{{MidiKind::PitchBend, 2, 0}, 8193}},
    {"c0 05 00", std::nullopt},  // a program change
    {"d0 40 00", std::nullopt},  // channel pressure
    {"f8 00 00", std::nullopt},  // the clock
    {"90 24", std::nullopt},     // cut short
};

TEST(MidiMessageTest, TheBytesReadAsTheControlAndItsValue) {
  for (const ParseCase& c : kParseCases) {
    const std::vector<uint8_t> bytes = bytesOf(c.bytes);
    const std::optional<MidiEvent> event = parseMidi(bytes.data(), bytes.size());
    // Stops the test on a mismatch, because the lines below read both optionals; after this check
    // an empty event means that both are empty.
    ASSERT_EQ(event.has_value(), c.event.has_value()) << c.bytes;
    if (!event) continue;
    EXPECT_EQ(event->control, c.event->control) << c.bytes;
    EXPECT_EQ(event->value, c.event->value) << c.bytes;
  }
}

TEST(MidiMessageTest, AnLedIsLitWithItsOwnNoteOrController) {
  // Sends the message through a recorder made anew for each call, so front() is this message and
  // not an earlier one. It reads the optional unchecked, so it suits only controls that have an
  // LED message; the pitch bend is therefore tested without it.
  const auto hex = [](const std::optional<MidiBytes>& m) {
    RecordingOutput out;
    out.send(QStringLiteral("x"), *m);
    return out.sent["x"].front();
  };
  EXPECT_EQ(hex(ledMessage({MidiKind::Note, 2, 11}, true)), "92 0b 7f");
  EXPECT_EQ(hex(ledMessage({MidiKind::Note, 2, 11}, false)), "92 0b 00");
  EXPECT_EQ(hex(ledMessage({MidiKind::ControlChange, 0, 64}, true)), "b0 40 7f");
  EXPECT_FALSE(ledMessage({MidiKind::PitchBend, 0, 0}, true));
}

TEST(BindingTextTest, EveryCommandAndModeReadsBackAsItself) {
  // Built from the command table, so a command added there is covered here without a change to
  // this test.
  std::vector<Binding> all;
  for (const CommandInfo& info : commandTable()) {
    // A command with several targets gives one set of bindings for each; the target is its index
    // t.
    for (int t = 0; t < targetCount(info.command); ++t) {
      const CommandTarget target{info.command, t};
      if (info.kind == CommandKind::Press) {
        // Press commands are paired with button mode alone, as a note and as a cc; 127 is the
        // highest number a line may hold.
        all.push_back({{MidiKind::Note, 9, 60}, BindingMode::Button, target});
        all.push_back({{MidiKind::ControlChange, 0, 127}, BindingMode::Button, target});
      } else {
        // The four modes that read a single 7-bit cc value, on channel 15, which is written as 16,
        // the highest a line accepts.
        for (const BindingMode mode : {BindingMode::Absolute, BindingMode::Relative, BindingMode::Relative64,
                                       BindingMode::RelativeSigned})
          all.push_back({{MidiKind::ControlChange, 15, 100}, mode, target});
        // 31 is the highest number a 14-bit cc can have: its fine half comes 32 higher, on 63. The
        // table of bad lines holds the refusal of 33.
        all.push_back({{MidiKind::ControlChange, 15, 31}, BindingMode::Absolute14, target});
        all.push_back({{MidiKind::PitchBend, 4, 0}, BindingMode::Absolute14, target});
      }
    }
  }
  for (const Binding& binding : all) {
    const QString line = bindingLine(binding);
    QString error;
    const std::optional<Binding> back = parseBindingLine(line, error);
    // The parser's own message is printed on failure, and the test stops here because the next
    // check reads the result.
    ASSERT_TRUE(back) << line.toStdString() << ": " << error.toStdString();
    EXPECT_EQ(*back, binding) << line.toStdString();
  }
  // A round trip alone would pass if writer and parser shared the same mistake, so one line is
  // pinned as text: channel 9 is written as 10. It relies on play cd1 being the first entry the
  // table gives.
  EXPECT_EQ(bindingLine(all.front()), QStringLiteral("note 10 60 button play cd1"));
}

// One refused line with its whole message; the comparison is exact, so rewording a message means
// changing it here too.
struct BadLine {
  const char* line;
  const char* error;
};

// The target is optional, so five words pass the count and fail later as an unknown command, while
// four or seven fail the count itself. Numbers are plain decimal, which is why 0x10 is refused.
// The last six lines have known words in a combination that does not fit: a note has no absolute
// value, a volume is no button, and a bend takes absolute14 with number 0.
const BadLine kBadLines[] = {
    {"note 1 36 button", "a binding is: message channel number mode command [target]"},
    {"note 1 36 button play cd1 now", "a binding is: message channel number mode command [target]"},
    {"sysex 1 36 button play cd1", "unknown message \"sysex\" (note, cc or bend)"},
    {"note 0 36 button play cd1", "channel \"0\" is not 1 to 16"},
    {"note 17 36 button play cd1", "channel \"17\" is not 1 to 16"},
    {"note 1 128 button play cd1", "number \"128\" is not 0 to 127"},
    {"note 1 -1 button play cd1", "number \"-1\" is not 0 to 127"},
    {"note 1 0x10 button play cd1", "number \"0x10\" is not 0 to 127"},
    {"note 1 36 toggle play cd1", "unknown mode \"toggle\""},
    {"note 1 36 button play cd3", "unknown command \"play cd3\""},
    {"note 1 36 button play", "unknown command \"play\""},
    {"note 1 36 button rec cd1", "unknown command \"rec cd1\""},
    {"note 1 36 absolute volume cd1", "a note cannot be read as absolute to give \"volume cd1\""},
    {"cc 1 7 absolute play cd1", "a cc cannot be read as absolute to give \"play cd1\""},
    {"cc 1 7 button volume cd1", "a cc cannot be read as button to give \"volume cd1\""},
    {"cc 1 33 absolute14 volume cd1", "a cc cannot be read as absolute14 to give \"volume cd1\""},
    {"bend 1 0 absolute crossfader", "a bend cannot be read as absolute to give \"crossfader\""},
    {"bend 1 5 absolute14 crossfader", "a bend cannot be read as absolute14 to give \"crossfader\""},
};

TEST(BindingTextTest, ALineThatIsNoBindingSaysWhy) {
  for (const BadLine& bad : kBadLines) {
    // Fresh for each line, so a message left by the previous case cannot satisfy this one.
    QString error;
    EXPECT_FALSE(parseBindingLine(QString::fromLatin1(bad.line), error)) << bad.line;
    EXPECT_EQ(error, QString::fromLatin1(bad.error)) << bad.line;
  }
}

TEST(BindingTextTest, ABindingsFileReadsAsItsBindings) {
  const MappingFile file = parseMappingFile(QStringLiteral(
      "# made by hand\n"
      "controller Some Controller # only for the reader\n"
      "\n"
      "crossfader-curve linear\n"
      "  note  1  36   button play cd1   # the big one\n"
      "cc 1 1 absolute14 volume master\n"
      "cc 1 33 absolute volume cd2\n"  // the 14-bit fader's fine half: the later line wins
      "note 1 36 button pause cd1\r\n"));
  // Four binding lines leave two bindings. The 14-bit cc 1 also occupies cc 33, so binding 33
  // afterwards removes it, and the second line for note 36 replaces the first. Extra spaces,
  // trailing comments and a carriage return do not disturb the reading.
  ASSERT_TRUE(file.mapping) << file.error.toStdString();
  EXPECT_EQ(file.mapping->curve, CrossfaderCurve::Linear);
  EXPECT_THAT(linesOf(*file.mapping), ElementsAre("cc 1 33 absolute volume cd2", "note 1 36 button pause cd1"));
  // Lines count from 1, and one bad line fails the file even though the line before it is a good
  // binding.
  EXPECT_EQ(parseMappingFile(QStringLiteral("note 1 1 button rec\ncrossfader-curve steep\n")).error,
            QStringLiteral("line 2: the curve is smooth, linear or cut"));
  // Blank lines are counted, so the number matches what an editor shows.
  EXPECT_EQ(parseMappingFile(QStringLiteral("\n\nnote 1 1 button\n")).error,
            QStringLiteral("line 3: a binding is: message channel number mode command [target]"));
}

TEST(BindingTextTest, AWrittenFileReadsBack) {
  ControllerMapping mapping;
  mapping.curve = CrossfaderCurve::Cut;
  mapping.bind(bindingOf(QStringLiteral("note 2 1 button cue cd2")));
  mapping.bind(bindingOf(QStringLiteral("cc 1 8 relative64 crossfader")));
  // A name of two lines must not put a line of its own into the file.
  const QString text = mappingFileText(QStringLiteral("Odd\nnote 1 1 button rec"), mapping);
  const MappingFile back = parseMappingFile(text);
  ASSERT_TRUE(back.mapping) << back.error.toStdString();
  // Were the name's line break written as it stands, its second half would parse as a valid
  // binding of note 1, and the mapping read back would hold three bindings instead of two.
  EXPECT_EQ(*back.mapping, mapping);
}

}  // namespace
}  // namespace korbix::test
