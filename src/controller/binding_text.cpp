/*
 * Turns bindings and whole mappings into text and reads them back. The word tables serve both
 * directions, looked up by value when writing and by word when reading, so one row keeps the two
 * in step. A file is read line by line: the comment is cut off, controller and curve lines are
 * handled on the spot, and what is left goes to the line parser. The first line that fails ends
 * the reading with its number and no mapping.
 */
#include "controller/binding_text.h"

#include <QRegularExpression>
#include <array>
#include <utility>

namespace korbix {

namespace {

// A value without a row is written as an empty word, which gives a line that cannot be read back;
// a new value needs its row and a larger count in the array's type.
constexpr std::array<std::pair<MidiKind, const char*>, 3> kKindWords{{
    {MidiKind::Note, "note"},
    {MidiKind::ControlChange, "cc"},
    {MidiKind::PitchBend, "bend"},
}};

constexpr std::array<std::pair<BindingMode, const char*>, 6> kModeWords{{
    {BindingMode::Button, "button"},
    {BindingMode::Absolute, "absolute"},
    {BindingMode::Absolute14, "absolute14"},
    {BindingMode::Relative, "relative"},
    {BindingMode::Relative64, "relative64"},
    {BindingMode::RelativeSigned, "relative-signed"},
}};

constexpr std::array<std::pair<CrossfaderCurve, const char*>, 3> kCurveWords{{
    {CrossfaderCurve::Smooth, "smooth"},
    {CrossfaderCurve::Linear, "linear"},
    {CrossfaderCurve::Cut, "cut"},
}};

const QString kControllerKey = QStringLiteral("controller");
const QString kCurveKey = QStringLiteral("crossfader-curve");

template <typename Value, size_t N>
QString wordOf(const std::array<std::pair<Value, const char*>, N>& words, Value value) {
  for (const auto& [v, word] : words)
    if (v == value) return QString::fromLatin1(word);
  return {};
}

// The match is exact and minds case: "cc" is found, "CC" is not.
template <typename Value, size_t N>
std::optional<Value> valueOf(const std::array<std::pair<Value, const char*>, N>& words, const QString& word) {
  for (const auto& [v, w] : words)
    if (word == QLatin1String(w)) return v;
  return std::nullopt;
}

/// A whole number from `low` to `high` written in decimal digits alone.
std::optional<int> numberIn(const QString& word, int low, int high) {
  bool ok = false;
  const int n = word.toInt(&ok, 10);
  // toInt takes a sign, so "+5" and "-0" would pass the range check; they are refused by their
  // first character. Text that is no number or overflows an int leaves `ok` false. Leading zeros
  // are fine: "007" is 7.
  if (!ok || word.startsWith(u'+') || word.startsWith(u'-') || n < low || n > high) return std::nullopt;
  return n;
}

// Everything from the first "#" goes, wherever it stands; there is no way to quote one.
QString withoutComment(const QString& line) {
  const qsizetype hash = line.indexOf(u'#');
  return (hash >= 0 ? line.left(hash) : line).trimmed();
}

QStringList wordsOf(const QString& line) {
  static const QRegularExpression kSpace(QStringLiteral("\\s+"));
  return line.split(kSpace, Qt::SkipEmptyParts);
}

}  // namespace

QString bindingLine(const Binding& binding) {
  // Channels are held from 0 and written from 1: a control change on channel 0 with number 7
  // starts "cc 1 7".
  QString line = QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(wordOf(kKindWords, binding.control.kind))
                     .arg(binding.control.channel + 1)
                     .arg(binding.control.number)
                     .arg(wordOf(kModeWords, binding.mode), QString::fromLatin1(commandInfo(binding.target.command).word));
  // Only a command with a target gets a sixth word; the others end after the command, without a
  // trailing space.
  const QString target = targetWord(binding.target);
  if (!target.isEmpty()) line += u' ' + target;
  return line;
}

// The words are checked from left to right, so `error` tells of the first one that is wrong. It is
// left as it was when the line is good.
std::optional<Binding> parseBindingLine(const QString& line, QString& error) {
  const QStringList words = wordsOf(withoutComment(line));
  if (words.size() < 5 || words.size() > 6) {
    error = QStringLiteral("a binding is: message channel number mode command [target]");
    return std::nullopt;
  }
  Binding binding;
  const auto kind = valueOf(kKindWords, words[0]);
  if (!kind) {
    error = QStringLiteral("unknown message \"%1\" (note, cc or bend)").arg(words[0]);
    return std::nullopt;
  }
  const auto channel = numberIn(words[1], 1, 16);
  if (!channel) {
    error = QStringLiteral("channel \"%1\" is not 1 to 16").arg(words[1]);
    return std::nullopt;
  }
  const auto number = numberIn(words[2], 0, 127);
  if (!number) {
    error = QStringLiteral("number \"%1\" is not 0 to 127").arg(words[2]);
    return std::nullopt;
  }
  const auto mode = valueOf(kModeWords, words[3]);
  if (!mode) {
    error = QStringLiteral("unknown mode \"%1\"").arg(words[3]);
    return std::nullopt;
  }
  // A missing sixth word is passed on as an empty target, the counterpart of the line that
  // bindingLine writes without one.
  const auto target = commandOfWords(words[4], words.size() > 5 ? words[5] : QString());
  if (!target) {
    error = QStringLiteral("unknown command \"%1\"").arg(words.mid(4).join(u' '));
    return std::nullopt;
  }
  // The ranges checked above make the casts lossless: channels 1 to 16 become 0 to 15, and numbers
  // stay within 0 to 127.
  binding.control = {*kind, static_cast<uint8_t>(*channel - 1), static_cast<uint8_t>(*number)};
  binding.mode = *mode;
  binding.target = *target;
  // Each word can be right by itself and the combination still make no sense, so the whole binding
  // is checked once it is filled in.
  if (!fits(binding)) {
    error = QStringLiteral("a %1 cannot be read as %2 to give \"%3\"")
                .arg(words[0], words[3], words.mid(4).join(u' '));
    return std::nullopt;
  }
  return binding;
}

QString curveWord(CrossfaderCurve curve) {
  return wordOf(kCurveWords, curve);
}

std::optional<CrossfaderCurve> curveOfWord(const QString& word) {
  return valueOf(kCurveWords, word);
}

QString mappingFileText(const QString& controller, const ControllerMapping& mapping) {
  QString text = QStringLiteral(
      "# Korbix controller bindings: one a line, as\n"
      "#   message (note, cc, bend) channel (1-16) number (0-127) mode command [target]\n");
  // A name is one line; a line break in it would start a binding.
  text += kControllerKey + u' ' + QString(controller).replace(u'\n', u' ') + u'\n';
  text += kCurveKey + u' ' + curveWord(mapping.curve) + u'\n';
  for (const Binding& binding : mapping.bindings) text += bindingLine(binding) + u'\n';
  return text;
}

// All or nothing: bindings read before a bad line are dropped with it. Text with no binding lines
// is still a valid, empty mapping. The "\r" of a Windows line ending goes when the line is
// trimmed.
MappingFile parseMappingFile(const QString& text) {
  ControllerMapping mapping;
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = withoutComment(lines[i]);
    if (line.isEmpty()) continue;
    const QStringList words = wordsOf(line);
    QString error;
    // Tested before the binding parser sees the line, since a controller's name may have any
    // number of words.
    if (words[0] == kControllerKey) continue;
    if (words[0] == kCurveKey) {
      // Exactly one word may follow the key. If the curve is given twice, the later line counts.
      const auto curve = words.size() == 2 ? curveOfWord(words[1]) : std::nullopt;
      // `i` counts from 0 and includes blank and comment lines, so the number matches what an
      // editor shows.
      if (!curve) return {std::nullopt, QStringLiteral("line %1: the curve is smooth, linear or cut").arg(i + 1)};
      mapping.curve = *curve;
      continue;
    }
    const std::optional<Binding> binding = parseBindingLine(line, error);
    if (!binding) return {std::nullopt, QStringLiteral("line %1: %2").arg(i + 1).arg(error)};
    mapping.bind(*binding);
  }
  return {mapping, {}};
}

}  // namespace korbix
