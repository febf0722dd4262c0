/*
 * Checks each edit of a numeric box against a mask and converts between its text and a double. The
 * validator turns the mask into digit limits and judges the whole text after an edit. Handlers for
 * user input run the base class inside asUserEdit, whose flag lets the inputRejected handler tell
 * a refused key from a text set by code. Values are written through the box's own formatter, else
 * the shared default, else numberText, and read back with Val.
 */
#include "MaskEdBox.h"

#include "NumberText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

namespace tavir {

namespace {

MaskEdBox::Formatter& defaultFormatter()
{
    static MaskEdBox::Formatter f;
    return f;
}

std::function<void()>& refusalSound()
{
    static std::function<void()> f;
    return f;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

bool MaskEdValidator::setMask(const QString& mask)
{
    QString m = mask.trimmed();
    if (m.isEmpty()) {
        m_free = true;
        m_signed = true;
        return true;
    }
    const bool sign = m.startsWith(u'-');
    if (sign) m.remove(0, 1);
    const qsizetype point = m.indexOf(u'.');
    const QString before = point < 0 ? m : m.left(point);
    const QString after = point < 0 ? QString() : m.mid(point + 1);
    const auto allHash = [](const QString& s) { return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u'#'; }); };
    // A second point ends up in after and fails here, as do "-" and "." alone. The members are set
    // only below, so a refused mask leaves the old limits standing.
    if (!allHash(before) || !allHash(after) || (before.isEmpty() && after.isEmpty())) return false;
    m_free = false;
    m_signed = sign;
    m_intDigits = static_cast<int>(before.size());
    m_decimals = static_cast<int>(after.size());
    return true;
}

QValidator::State MaskEdValidator::validate(QString& input, int&) const
{
    // Every prefix of a valid number is accepted too, so the user can type it a key at a time.
    qsizetype i = 0;
    const qsizetype n = input.size();
    while (i < n && input[i] == u' ') ++i;
    // Without a leading "-" in the mask, "+" is refused as well.
    if (i < n && (input[i] == u'-' || input[i] == u'+')) {
        if (!m_signed) return Invalid;
        ++i;
    }
    int intDigits = 0, decimals = 0;
    while (i < n && isDigit(input[i])) { ++i; ++intDigits; }
    if (i < n && input[i] == u'.') {
        // A mask without decimals refuses the point itself: "12." fails under "##".
        if (!m_free && m_decimals == 0) return Invalid;
        ++i;
        while (i < n && isDigit(input[i])) { ++i; ++decimals; }
    }
    // Under "##.##", "123" has three digits before the point and is refused, while "12." and ".5"
    // pass.
    if (!m_free && (intDigits > m_intDigits || decimals > m_decimals)) return Invalid;
    // An exponent needs a digit before it but none after, so "1E" and "1E-" pass while being
    // typed.
    if (m_free && i < n && (input[i] == u'e' || input[i] == u'E') && intDigits + decimals > 0) {
        ++i;
        if (i < n && (input[i] == u'-' || input[i] == u'+')) ++i;
        while (i < n && isDigit(input[i])) ++i;
    }
    return i == n ? Acceptable : Invalid;
}

MaskEdBox::MaskEdBox(QWidget* parent) : QLineEdit(parent), m_validator(new MaskEdValidator(this))
{
    setValidator(m_validator);
    // Qt also rejects a text set from code that the mask refuses (setText); that is no key.
    connect(this, &QLineEdit::inputRejected, this, [this] {
        if (!m_userEdit) return;
        if (refusalSound()) refusalSound()();
        else QApplication::beep();
    });
}

void MaskEdBox::asUserEdit(const std::function<void()>& edit)
{
    const bool outer = m_userEdit;
    // The edit may run code that deletes this box, so the flag is restored only if the box still
    // exists.
    const QPointer<MaskEdBox> self(this);
    m_userEdit = true;
    edit();
    if (self) m_userEdit = outer;
}

void MaskEdBox::keyPressEvent(QKeyEvent* event) { asUserEdit([&] { QLineEdit::keyPressEvent(event); }); }
void MaskEdBox::inputMethodEvent(QInputMethodEvent* event) { asUserEdit([&] { QLineEdit::inputMethodEvent(event); }); }
void MaskEdBox::dropEvent(QDropEvent* event) { asUserEdit([&] { QLineEdit::dropEvent(event); }); }
// The standard menu, run to its end inside this call so that its Paste and Insert act as the
// user's edits (QLineEdit only pops it up, and they would act after the call).
void MaskEdBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu may be deleted while it runs; the QPointer then turns null and the delete below
    // does nothing.
    const QPointer<QMenu> menu = createStandardContextMenu();
    if (!menu) return;
    asUserEdit([&] { menu->exec(event->globalPos()); });
    delete menu.data();
}
void MaskEdBox::mouseReleaseEvent(QMouseEvent* event) { asUserEdit([&] { QLineEdit::mouseReleaseEvent(event); }); }

void MaskEdBox::setRefusalSound(std::function<void()> sound) { refusalSound() = std::move(sound); }

bool MaskEdBox::setMask(const QString& mask)
{
    if (!m_validator->setMask(mask)) return false;
    m_mask = mask;
    // Puts the validator back if acceptEveryText had taken it off.
    setValidator(m_validator);
    return true;
}

void MaskEdBox::acceptEveryText() { setValidator(nullptr); }

// An unfinished exponent is dropped: "12E" reads as 12.
double MaskEdBox::value() const { return Val(text()); }

void MaskEdBox::setDefaultFormatter(Formatter f) { defaultFormatter() = std::move(f); }

QString MaskEdBox::format(double value, int width) const
{
    return m_formatter ? m_formatter(width, value) : formatDefault(value, width);
}

QString MaskEdBox::formatDefault(double value, int width)
{
    return defaultFormatter() ? defaultFormatter()(width, value) : numberText(value);
}

void MaskEdBox::setValue(double value, int width) { setText(format(value, width)); }

} // namespace tavir
