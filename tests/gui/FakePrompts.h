// Prompts that record every message box and file dialog and answer them
// from a script, installed for the life of the object.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "WindowKit.h"

namespace veltrana {

class FakePrompts final : public Prompts {
 public:
  struct Shown {
    std::string kind;  // "message", "open", "save" or "font"
    std::string title;
    std::string text;  // the message, or the folder a dialog opened in
    Icon icon = Icon::kNone;
    Buttons buttons = Buttons::kOk;
  };

  FakePrompts() : previous_(SetPrompts(this)) {}
  ~FakePrompts() override { SetPrompts(previous_); }
  FakePrompts(const FakePrompts&) = delete;
  FakePrompts& operator=(const FakePrompts&) = delete;

  // The answers of the coming message boxes (button positions, 1-based); a
  // box without a scripted answer gets its first button.
  void AnswerMessages(std::initializer_list<int> answers) { answers_.insert(answers_.end(), answers); }
  // The answers of the coming file dialogs; nullopt closes one without a choice.
  void AnswerFiles(std::initializer_list<std::optional<std::string>> names) { files_.insert(files_.end(), names); }
  // The answers of the coming font dialogs; nullopt cancels one.
  void AnswerFonts(std::initializer_list<std::optional<FontChoice>> fonts) { fonts_.insert(fonts_.end(), fonts); }
  // The fonts the font dialogs started from.
  const std::vector<FontChoice>& fontStarts() const { return fontStarts_; }

  // Runs while a message box is shown, before it is answered.
  std::function<void()> whileShown;

  const std::vector<Shown>& shown() const { return shown_; }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Shown& entry : shown_) texts.push_back(entry.text);
    return texts;
  }

  int Message(std::string_view text, std::string_view title, Icon icon, Buttons buttons,
              int /*defaultButton*/) override {
    shown_.push_back({"message", std::string(title), std::string(text), icon, buttons});
    if (whileShown) whileShown();
    if (answers_.empty()) return 1;
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  std::optional<std::string> OpenFile(std::string_view title, std::string_view folder,
                                      const List<FileSpec>& /*filters*/) override {
    return File("open", title, folder);
  }

  std::optional<std::string> SaveFile(std::string_view title, std::string_view folder,
                                      const List<FileSpec>& /*filters*/) override {
    return File("save", title, folder);
  }

  std::optional<FontChoice> ChooseFont(const FontChoice& start) override {
    shown_.push_back({"font", "", start.name.value_or("")});
    fontStarts_.push_back(start);
    if (fonts_.empty()) return std::nullopt;
    std::optional<FontChoice> font = fonts_.front();
    fonts_.pop_front();
    return font;
  }

 private:
  std::optional<std::string> File(const char* kind, std::string_view title, std::string_view folder) {
    shown_.push_back({kind, std::string(title), std::string(folder)});
    if (files_.empty()) return std::nullopt;
    std::optional<std::string> name = files_.front();
    files_.pop_front();
    return name;
  }

  Prompts* previous_;
  std::deque<int> answers_;
  std::deque<std::optional<std::string>> files_;
  std::deque<std::optional<FontChoice>> fonts_;
  std::vector<FontChoice> fontStarts_;
  std::vector<Shown> shown_;
};

}  // namespace veltrana
