#pragma once
// The masked numeric entry box used for most numeric inputs. Typing is restricted by a
// validator rather than Qt's input mask: an input mask shows placeholder characters and
// forces fixed positions, which makes deleting or retyping part of a number awkward.
// Text set from code (a caption table's starting text, "####") is taken as it stands.
//
// Masks: "" allows a number (an optional sign, digits, one "." and an exponent E);
// "##" allows up to two digits; "##.##" up to two digits before and two after the point;
// a leading "-" lets the number take a sign ("-###.##"). maxLength() limits the length.
// Blanks in front of the number are allowed (fixed-width number texts have them).
// A key the mask refuses sounds the refusal sound, so a dropped comma or letter is heard;
// a text the program sets is never refused aloud.

#include <QLineEdit>
#include <QValidator>

#include <functional>

namespace tavir {

class MaskEdValidator : public QValidator {
    Q_OBJECT
public:
    explicit MaskEdValidator(QObject* parent = nullptr) : QValidator(parent) {}
    // False (mask unchanged) when the mask holds anything but '-', '#' and one '.'.
    bool setMask(const QString& mask);
    State validate(QString& input, int& pos) const override;

private:
    bool m_free = true;         // any number
    bool m_signed = true;
    int m_intDigits = 0;
    int m_decimals = 0;
};

class MaskEdBox : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString mask READ mask WRITE setMask)
public:
    // Turns a value into the box's text in a field of the given width (strN in the program).
    using Formatter = std::function<QString(int width, double value)>;

    explicit MaskEdBox(QWidget* parent = nullptr);

    QString mask() const { return m_mask; }
    bool setMask(const QString& mask);
    // Takes every text as typed, commas and letters included: for boxes whose reader tells
    // the user what is not a number, where a dropped key would change the number unseen.
    void acceptEveryText();

    // The number typed: the locale-free prefix parse; empty or non-numeric text reads 0.
    double value() const;
    // Writes the value through the box's formatter (or the default one).
    void setValue(double value, int width);

    void setFormatter(Formatter f) { m_formatter = std::move(f); }
    // The formatter of boxes that have none of their own; the program installs strN.
    static void setDefaultFormatter(Formatter f);
    // The text the box's formatter gives for a value.
    QString format(double value, int width) const;
    // The text the default formatter gives (a plain number text when none is installed).
    static QString formatDefault(double value, int width);

    // What a refused key sounds like in every box; the system beep when none is installed.
    static void setRefusalSound(std::function<void()> sound);

protected:
    // The user's own edits: only a refusal inside one of these is sounded.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;   // the middle button pastes the selection

private:
    void asUserEdit(const std::function<void()>& edit);

    QString m_mask;
    MaskEdValidator* m_validator;
    Formatter m_formatter;
    bool m_userEdit = false;
};

} // namespace tavir
