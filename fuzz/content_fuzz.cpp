// libFuzzer target for content files: any bytes either read as a content
// document or are unreadable, never crash; a document that reads builds its
// timelines through the library as a load does, and its clips, made and
// moved through the frames where children come and go, stay within the
// bounds the reader checked.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <set>
#include <string_view>

#include "runtime/content/content_library.h"

namespace {

// Every display object under (and including) obj.
std::uint64_t count(const rt::DisplayObject& obj) {
  std::uint64_t n = 1;
  if (const auto* c = dynamic_cast<const rt::Container*>(&obj)) {
    for (int i = 0; i < c->numChildren(); ++i) n += count(*c->childAt(i));
  }
  return n;
}

int depth(const rt::DisplayObject& obj) {
  int deepest = 0;
  if (const auto* c = dynamic_cast<const rt::Container*>(&obj)) {
    for (int i = 0; i < c->numChildren(); ++i) {
      if (dynamic_cast<const rt::Clip*>(c->childAt(i))) deepest = std::max(deepest, depth(*c->childAt(i)));
    }
  }
  return deepest + 1;
}

void check(const rt::Clip& clip) {
  if (count(clip) > rt::kMaxContentObjects || depth(clip) > rt::kMaxContentNesting) __builtin_trap();
}

// Starts a clip of the symbol and visits the first few frames where one of
// its places begins or ends (each stays a bounded amount of work).
void exercise(const rt::ContentLibrary& library, const rt::ContentSymbol& sym, bool root) {
  std::unique_ptr<rt::Clip> clip = root ? library.makeRoot() : library.makeClip(sym.className);
  if (!clip) __builtin_trap();  // a symbol the reader accepted has a timeline
  clip->start();
  check(*clip);
  std::set<rt::Frame> frames;
  for (const rt::ContentPlace& p : sym.places) {
    frames.insert(p.first);
    frames.insert(p.last + 1);
    if (frames.size() >= 8) break;
  }
  for (rt::Frame f : frames) {
    clip->gotoAndStop(f);
    check(*clip);
  }
  clip->gotoAndPlay(1);
  for (int k = 0; k < 3; ++k) clip->advance();
  check(*clip);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  rt::ContentRead read = rt::parseContent(text);
  if (!read) {
    if (read.error->message.empty()) __builtin_trap();  // an unreadable file says why
    return 0;
  }
  const rt::ContentSymbol* root = read.doc.symbol(read.doc.root);
  if (!root) __builtin_trap();  // a readable file has its root symbol
  auto library = rt::ContentLibrary::build(read.doc, "fuzz/page", nullptr, {});
  exercise(*library, *root, true);
  // Behaviours can make a clip of any class, so every symbol is built.
  std::size_t made = 0;
  for (const rt::ContentSymbol& sym : read.doc.symbols) {
    if (++made > 16) break;
    exercise(*library, sym, false);
  }
  return 0;
}
