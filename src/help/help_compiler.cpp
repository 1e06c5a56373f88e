/*
 * Compiles help source text into topics, their paragraphs and cross references, and a table from
 * context numbers to topics. The source is taken line by line: topic lines open a topic and name
 * it, other lines collect in one open paragraph, and blank lines, topic lines or a change of
 * layout close it. References may name topics defined later, so they are kept aside and resolved
 * once the whole source is read. The first error stops the work and empties the contents, while
 * warnings let it go on.
 */
#include "help/help_compiler.h"

#include <cctype>
#include <optional>
#include <set>

namespace quintava {

namespace {

constexpr char kNoBreakSpace = '\xFF';
constexpr char kEndOfFileMark = '\x1A';
constexpr std::size_t kMaxParagraph = 0xFFFF;
constexpr int kFirstAutomaticContext = 3;

bool isSymbolChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Words of a topic line: blanks separate them, a run of symbol characters is one word, and any
// other character is a word by itself.
class TopicLineWords {
 public:
  explicit TopicLineWords(std::string_view text) : text_(text) {}

  // "Intro=5, Other" comes out as "Intro", "=", "5", "," and "Other", with or without blanks
  // between them.
  std::optional<std::string_view> next() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    std::size_t start = pos_;
    if (isSymbolChar(text_[pos_]))
      while (pos_ < text_.size() && isSymbolChar(text_[pos_])) ++pos_;
    else
      ++pos_;
    return text_.substr(start, pos_ - start);
  }

  std::optional<std::string_view> peek() {
    auto saved = pos_;
    auto word = next();
    pos_ = saved;
    return word;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The first character is enough, because next() never mixes symbol characters with others in one
// word.
bool isSymbol(std::string_view word) { return !word.empty() && isSymbolChar(word.front()); }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A reference waiting for its target. It is found again by index, since pointers into the topic
// and reference lists would not survive their growth.
struct PendingRef {
  std::size_t topic = 0;
  std::size_t ref = 0;
  std::string symbol;
  int line = 0;
};

// Good for one run: the state is not reset and the result is moved out at the end.
class Compiler {
 public:
  HelpCompileResult run(std::string_view source) {
    std::size_t pos = 0;
    while (pos < source.size() && !failed()) {
      auto end = source.find('\n', pos);
      auto line = source.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
      pos = end == std::string_view::npos ? source.size() : end + 1;
      ++lineNumber_;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // The mark counts only as the first character of a line; that line and all after it are
      // ignored.
      if (!line.empty() && line.front() == kEndOfFileMark) break;
      // A reference that loses its closing brace to this cut then fails as unterminated.
      if (line.size() > kMaxHelpSourceLine) {
        warn("Line longer than 255 characters, the rest is dropped");
        line = line.substr(0, kMaxHelpSourceLine);
      }
      handleLine(line);
    }
    if (!failed()) finish();
    // Taken after finish(), which can still fail when the last paragraph is too long. Symbols and
    // diagnostics are kept even then; only the contents are emptied.
    result_.ok = !failed();
    if (!result_.ok) result_.contents = {};
    return std::move(result_);
  }

 private:
  bool failed() const { return failed_; }

  void error(std::string message) {
    if (failed_) return;
    failed_ = true;
    result_.diagnostics.push_back({true, lineNumber_, std::move(message)});
  }

  void warn(std::string message) { result_.diagnostics.push_back({false, lineNumber_, std::move(message)}); }

  void handleLine(std::string_view line) {
    if (!line.empty() && line.front() == ';') return;  // a comment does not end a paragraph
    if (line.empty()) {
      endParagraph();
      // Two blank lines here make the next paragraph start with two newlines, so the spacing is
      // stored with the text that follows it.
      ++blankLines_;
      return;
    }
    if (line.front() == '.') {
      endParagraph();
      blankLines_ = 0;  // blank lines before a topic line are dropped
      topicLine(line.substr(1));
      return;
    }
    if (!inTopic_) {
      error("Text before the first .topic line");
      return;
    }
    const bool verbatimLine = line.front() == ' ';
    // True when the kind of line changes: a wrapped paragraph meets a line starting with a blank,
    // or a verbatim one meets a line without it.
    if (inParagraph_ && paragraph_.wrap == verbatimLine) endParagraph();
    if (!inParagraph_) {
      inParagraph_ = true;
      paragraph_.wrap = !verbatimLine;
      paragraph_.text.assign(blankLines_, '\n');
      blankLines_ = 0;
    }
    textLine(line);
    paragraph_.text += paragraph_.wrap ? ' ' : '\n';
  }

  // Copies a line into the open paragraph and takes out its references. "{Save file:SaveCmd}"
  // shows "Save file" and points to SaveCmd, "{Intro}" does both with one word, and "{{" is a
  // plain brace. A reference must close on its own line.
  void textLine(std::string_view line) {
    auto& text = paragraph_.text;
    for (std::size_t i = 0; i < line.size() && !failed();) {
      if (line[i] != '{') {
        text += line[i++];
        continue;
      }
      if (i + 1 < line.size() && line[i + 1] == '{') {
        text += '{';
        i += 2;
        continue;
      }
      std::string shown;
      std::string alias;
      bool inAlias = false;
      bool closed = false;
      std::size_t j = i + 1;
      while (j < line.size()) {
        char c = line[j];
        // A doubled brace or colon stands for itself in the shown text, so "{a::b:Key}" shows
        // "a:b" and points to Key. In the alias nothing is doubled: the first brace ends it.
        if (!inAlias && (c == '}' || c == ':') && j + 1 < line.size() && line[j + 1] == c) {
          shown += c;
          j += 2;
        } else if (c == '}') {
          closed = true;
          ++j;
          break;
        } else if (!inAlias && c == ':') {
          inAlias = true;
          ++j;
        } else {
          (inAlias ? alias : shown) += c;
          ++j;
        }
      }
      if (!closed) {
        error("Unterminated topic reference.");
        return;
      }
      HelpCrossRef ref;
      // Offsets count from 1 over the text of the whole topic: with 40 bytes in closed paragraphs
      // and 5 in this one, the reference starts at 46.
      ref.offset = static_cast<std::int32_t>(topicTextSize_ + text.size() + 1);
      ref.length = static_cast<std::uint8_t>(shown.size());
      auto& topic = result_.contents.topics.back();
      // Recorded before the reference is added, so that the current count is its index, and before
      // blanks are replaced below, so that the symbol keeps them as written.
      pending_.push_back({result_.contents.topics.size() - 1, topic.crossRefs.size(),
                          inAlias ? alias : shown, lineNumber_});
      topic.crossRefs.push_back(ref);
      for (char& c : shown)
        if (c == ' ') c = kNoBreakSpace;  // so that wrapping never breaks a reference
      text += shown;
      i = j;
    }
  }

  void endParagraph() {
    if (!inParagraph_) return;
    inParagraph_ = false;
    if (paragraph_.text.size() > kMaxParagraph) {
      error("Paragraph longer than 65535 bytes");
      return;
    }
    // The size must be added before the move empties the text, or later offsets in the topic would
    // be too small.
    topicTextSize_ += paragraph_.text.size();
    result_.contents.topics.back().paragraphs.push_back(std::move(paragraph_));
    paragraph_ = {};
  }

  // Opens a topic and gives it one or more names. After ".topic Intro=5, Start" both 5 and 6 lead
  // to the same topic, because a name without a number takes the one after the last.
  void topicLine(std::string_view rest) {
    TopicLineWords words(rest);
    auto keyword = words.next();
    if (!keyword || !equalsIgnoringCase(*keyword, "topic")) {
      error("TOPIC expected");
      return;
    }
    result_.contents.topics.emplace_back();
    inTopic_ = true;
    topicTextSize_ = 0;
    const auto topicNumber = static_cast<std::int32_t>(result_.contents.topics.size() - 1);
    while (true) {
      auto name = words.next();
      if (!name || !isSymbol(*name)) {
        error("Expected topic definition");
        return;
      }
      long number = counter_ + 1;
      if (words.peek() == std::optional<std::string_view>("=")) {
        words.next();
        auto digits = words.next();
        number = 0;
        if (digits) {
          for (char c : *digits) {
            if (!std::isdigit(static_cast<unsigned char>(c))) {
              error("Expected numeric");
              return;
            }
            // Digits past the limit are still checked but no longer added, so a long number stops
            // growing and stays too large for the test below.
            if (number <= kMaxHelpContext) number = number * 10 + (c - '0');
          }
        }
      }
      std::string symbol(*name);
      if (number > kMaxHelpContext) {
        error("Topic id for topic '" + symbol + "' exceeds limit of " + std::to_string(kMaxHelpContext));
        return;
      }
      // Symbols are compared with their letter case, unlike the topic keyword.
      if (!result_.symbols.emplace(symbol, static_cast<int>(number)).second) {
        error("Redefinition of " + symbol);
        return;
      }
      counter_ = static_cast<int>(number);
      auto& index = result_.contents.indexTopic;
      // Grows in tens: number 23 makes 30 entries, and those no topic has claimed hold -1.
      if (static_cast<std::size_t>(number) >= index.size()) index.resize((number / 10 + 1) * 10, -1);
      index[static_cast<std::size_t>(number)] = topicNumber;
      if (words.next() != std::optional<std::string_view>(",")) return;  // the rest is ignored
    }
  }

  // Resolves the references now that every symbol is known. A missing one is only a warning, given
  // once per symbol.
  void finish() {
    endParagraph();
    std::set<std::string> reported;
    for (const auto& pending : pending_) {
      auto found = result_.symbols.find(pending.symbol);
      auto& ref = result_.contents.topics[pending.topic].crossRefs[pending.ref];
      if (found != result_.symbols.end()) {
        ref.target = found->second;
      } else if (reported.insert(pending.symbol).second) {
        // Added directly because warn() would give the last line read instead of the line of the
        // reference.
        result_.diagnostics.push_back(
            {false, pending.line, "Unresolved forward reference \"" + pending.symbol + "\""});
      }
    }
  }

  HelpCompileResult result_;
  std::vector<PendingRef> pending_;
  HelpParagraph paragraph_;
  bool inParagraph_ = false;
  bool inTopic_ = false;
  bool failed_ = false;
  int blankLines_ = 0;
  int lineNumber_ = 0;
  // One below the first automatic number, as each topic name takes counter_ + 1.
  int counter_ = kFirstAutomaticContext - 1;
  std::size_t topicTextSize_ = 0;
};

}  // namespace

HelpCompileResult compileHelpSource(std::string_view source) { return Compiler().run(source); }

std::string formatDiagnostic(const HelpDiagnostic& diagnostic, std::string_view fileName) {
  return std::string(diagnostic.isError ? "Error: " : "Warning: ") + std::string(fileName) + "(" +
         std::to_string(diagnostic.line) + "): " + diagnostic.message;
}

// Lists the symbols in the map's order as constants, padding names to 20 characters so the equal
// signs line up; longer names push theirs out. The last entry ends in a semicolon, the others in
// commas.
std::string symbolFileText(const std::map<std::string, int>& symbols) {
  std::string text = "const int\n";
  std::size_t left = symbols.size();
  for (const auto& [name, number] : symbols) {
    text += "  hc" + name;
    if (name.size() < 20) text.append(20 - name.size(), ' ');
    text += " = " + std::to_string(number) + (--left == 0 ? ";\n" : ",\n");
  }
  return text;
}

}  // namespace quintava
