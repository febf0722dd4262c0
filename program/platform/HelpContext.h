#pragma once
// Help contexts: every window and dialog that has a topic in the help file marks itself with
// setHelpContext; F1 anywhere in the program (inside modal dialogs too) asks for the topic of
// the window or dialog that holds the keyboard focus.

#include <QObject>
#include <functional>

class QWidget;

namespace tavir {

// Marks window (a module window, a dialog) with its help topic.
void setHelpContext(QWidget* window, long context);
// The topic of widget or of the nearest window around it that has one; 0 when none has.
long helpContextOf(const QWidget* widget);

// Catches F1 for the whole application, so it works in a modal dialog as in a child window,
// and calls onHelp with the widget the key went to (null when it went to no widget).
class HelpKey : public QObject {
public:
    explicit HelpKey(std::function<void(QWidget* target)> onHelp, QObject* parent = nullptr);
    ~HelpKey() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QWidget*)> m_onHelp;
};

} // namespace tavir
