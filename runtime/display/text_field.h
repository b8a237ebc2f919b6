#pragma once
// Text fields: plain or HTML-subset text for display, and input fields that
// keep exactly what was typed (no trimming, no case change, no correction).
// A masked field shows one bullet per character and never its text.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/display/display.h"
#include "runtime/text/html_text.h"

namespace rt {

class TextField : public DisplayObject {
 public:
  TextField() : DisplayObject(Kind::Text) {}

  // Plain text. For an HTML field, the text without markup.
  const std::string& text() const { return text_; }
  // Setting what the field already shows (the same text in the same style)
  // changes nothing, not even changes::display().
  void setText(std::string_view text);
  // Renders `html` through the safe subset; text() becomes its plain text.
  void setHtmlText(std::string_view html);
  bool isHtml() const { return html_; }
  // The styled runs to draw: one run of the base style for plain text.
  const StyledText& styled() const { return styled_; }

  // Note: the switches and the base style below are set while the field is
  // made, before it is placed (a Shape's look is set the same way).
  // Input fields take focus on press and accept typed text.
  bool input = false;
  // Shows bullets instead of the text.
  bool masked = false;
  bool multiline = false;
  bool wordWrap = false;
  bool selectable = false;
  // 0 = no limit; counted in characters (code points).
  int maxChars = 0;
  TextStyle style;  // base style: colour and size
  std::uint32_t background = 0xFFFFFF;
  bool drawBackground = false;
  bool border = false;

  // What the field shows: bullets for a masked field.
  std::string displayText() const;

  // Typing into an input field: appends UTF-8 text (within maxChars).
  void typeText(std::string_view utf8);
  // Removes the last character.
  void backspace();

 private:
  void restyle();
  std::string text_;
  StyledText styled_;
  bool html_ = false;
};

}  // namespace rt
