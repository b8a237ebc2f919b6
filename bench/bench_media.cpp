// How long a text field takes to read a platform message as HTML: a message
// of about `range` bytes with paragraphs, styles, fonts, entities and links.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/html_text.h"

namespace {

std::string message(std::size_t bytes) {
  const std::string paragraph =
      "<p>Dear <b>student</b>, your <i>unit&nbsp;4</i> results are "
      "<font color=\"#CC3300\" size=\"14\">ready</font> &amp; waiting.<br>"
      "See <a href=\"https://example.invalid/\">the board</a> &#8212; "
      "<u>good luck</u>!</p>\n";
  std::string out;
  while (out.size() < bytes) out += paragraph;
  return out;
}

void BM_ParseMessage(benchmark::State& state) {
  const std::string html = message(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    rt::StyledText text = rt::parseHtmlSubset(html);
    benchmark::DoNotOptimize(text.runs.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_ParseMessage)->Arg(1 << 10)->Arg(64 << 10);

}  // namespace
