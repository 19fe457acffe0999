#pragma once

namespace Lumo::UI {

// Template names of the two message screens in the engine's resources.
inline constexpr const char* POPUP_TEMPLATE = "ui/PopupMessage";
inline constexpr const char* TOAST_TEMPLATE = "ui/Toast";

// Registers the popup (a card over the darkened screen, OK and Cancel that close it) and the
// toast (one line near the bottom that fades in and out). Safe to call more than once.
void RegisterMessageTemplates();

}  // namespace Lumo::UI
