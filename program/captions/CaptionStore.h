#pragma once
// Caption setters as data: each window's setter is an ordered table of stores
// (key, control, property) that one routine applies with the current language's texts.

#include <QString>
#include <span>

class QObject;
class QWidget;

namespace tavir {

enum class CaptionProperty {
    WindowCaption,   // the window's title
    Caption,         // label, button, check box, option button: text; frame: title
    MenuCaption,     // menu title or menu entry text
    Text,            // starting content of a text box
    ToolTip,
};

struct CaptionStore {
    const char* key;       // "FV023_0001"
    const char* control;   // objectName of the control; element n of an array is "Name(n)";
                           // ignored for WindowCaption
    CaptionProperty property;
};

// Applies the stores in order to window and its children (found by objectName, menus and
// actions included; a name that matches no object exactly is matched ignoring case). A control
// the window does not have is skipped. Returns the number of stores that found their control.
int applyCaptions(QWidget* window, std::span<const CaptionStore> stores);

// Sets one property of one object from text, as a store does.
bool applyCaption(QObject* target, CaptionProperty property, const QString& text);

} // namespace tavir
