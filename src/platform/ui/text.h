#pragma once

#include <string>

#include "platform/core/component.h"

namespace engine::ui {

// A plain text label.
class Text : public Component {
 public:
  const std::string& text() const { return text_; }
  virtual void SetText(std::string value) { text_ = std::move(value); }

 private:
  std::string text_;
};

// A label that understands rich-text tags (<color=…>, <b>, <i>, <link=…>).
class RichText : public Component {
 public:
  const std::string& text() const { return text_; }
  virtual void SetText(std::string value) { text_ = std::move(value); }

 private:
  std::string text_;
};

}  // namespace engine::ui
