/*
 * Keeps each text set in a local string too, and reads it back when SDL offers no real clipboard
 * or no text there.
 */
#include "platform/ui/clipboard.h"

#include <SDL.h>

#include <cstring>

namespace engine::ui {

namespace {
std::string local;

bool SystemClipboard() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}
}  // namespace

void Clipboard::SetText(const std::string& _text) {
  local = _text;
  if (SystemClipboard()) SDL_SetClipboardText(_text.c_str());
}

std::string Clipboard::GetText() {
  if (SystemClipboard() && SDL_HasClipboardText()) {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // SDL allocated this string, so it is freed here once out holds a copy.
    SDL_free(text);
    return out;
  }
  return local;
}

}  // namespace engine::ui
