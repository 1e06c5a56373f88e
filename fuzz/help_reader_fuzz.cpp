// libFuzzer target for the help-file reader: any bytes must give an error value or a file whose
// every topic lays out at any width with its references on real rows. The same bytes, taken as
// help source, must compile to a file that reads back to the very topics compiled.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "help/help_compiler.h"
#include "help/help_file.h"
#include "help/help_layout.h"
#include "help/help_writer.h"

using namespace quintava;

namespace {

void checkLayouts(const HelpTopic& topic) {
  for (int width : {-1, 0, 1, 2, 20, 46}) {
    auto layout = layoutTopic(topic, width);
    for (const auto& line : layout.lines) check(line.width <= layout.widestLine);
    for (const auto& ref : layout.crossRefs) {
      check(ref.row >= 0 && static_cast<std::size_t>(ref.row) < layout.lines.size());
      check(ref.column >= 0 && ref.width >= 0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  auto read = readHelpFile(bytes);
  if (read.ok()) {
    const auto& file = read.file;
    for (std::size_t context = 0; context < file.index().size(); ++context) checkLayouts(file.topic(context));
    check(&file.topic(-1) == &noHelpTopic());
    check(&file.topic(static_cast<std::int64_t>(file.index().size())) == &noHelpTopic());
  }

  auto compiled = compileHelpSource(bytes);
  if (compiled.ok) {
    auto again = readHelpFile(writeHelpFile(compiled.contents));
    check(again.ok());
    check(again.file.format() == HelpFormat::Wide32);
    for (std::size_t context = 0; context < compiled.contents.indexTopic.size(); ++context) {
      const auto topicNumber = compiled.contents.indexTopic[context];
      if (topicNumber < 0) continue;
      check(again.file.topic(context) == compiled.contents.topics[static_cast<std::size_t>(topicNumber)]);
    }
  }
  return 0;
}
