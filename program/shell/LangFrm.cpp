/*
 * Lets the user pick a language and whether to be asked at start-up, and applies both through the
 * shared LangModule. The list is filled from the index file in line order, and the position in the
 * list serves as the language number. OK stores the choice, loads the new texts, runs the callback
 * and closes the window, in that order.
 */
#include "LangFrm.h"

#include "Captions.h"
#include "LangModule.h"
#include "MainWindow.h"
#include "TextFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace tavir {

LangFrm::LangFrm(LangModule& lang, QString programDir, std::function<void()> afterChange, QWidget* parent)
    : QWidget(parent), m_lang(lang), m_programDir(std::move(programDir)), m_afterChange(std::move(afterChange))
{
    setObjectName(QStringLiteral("LangFrm"));
    setWindowTitle(QStringLiteral("Select Language Option"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Design positions in twips, at 15 twips a pixel.
    setFixedSize(3795 / 15, 2595 / 15);
    auto* label = new QLabel(QStringLiteral("Select a Language :"), this);
    label->setObjectName(QStringLiteral("Lb_Text"));
    label->setGeometry(240 / 15, 360 / 15, 3315 / 15, 330 / 15);   // clear of the list below
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("Clb_Lng_Opt"));
    m_list->setGeometry(480 / 15, 720 / 15, 2895 / 15, 315 / 15 + 4);
    m_show = new QCheckBox(QStringLiteral("Show Language Choice at Start Up"), this);
    m_show->setObjectName(QStringLiteral("Cb_ShowDLG"));
    m_show->setGeometry(240 / 15, 1200 / 15, 3525 / 15, 375 / 15);   // the whole caption fits
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Bt_OK"));
    ok->setGeometry(1065 / 15, 1800 / 15, 1695 / 15, 495 / 15);
    connect(ok, &QPushButton::clicked, this, &LangFrm::Bt_OK_Click);
    // Comes last because it fills the list and sets the check box created above.
    Form_Load();
}

void LangFrm::Form_Load()
{
    SetCaptionsLangFrm(this);
    m_lang.ReadLangSetting();
    const QString& setting = m_lang.LangSettingLine;
    // The fourth character is the flag: LO:00 clears the box, LO:10 ticks it, and a line too short
    // to hold a flag ticks it too.
    m_show->setChecked(!(setting.size() >= 4 && setting[3] == u'0'));
    QStringList lines;
    readTextLines(QDir(m_programDir).filePath(QStringLiteral("Languages.lng")), TextFileKind::LanguageFile, lines);
    for (const QString& l : lines) {
        const qsizetype eq = l.indexOf(u'=');
        // 0=English adds English. The number before the sign is not read here; the line's place
        // counts.
        if (eq >= 0) m_list->addItem(l.mid(eq + 1).trimmed());
    }
    // A number outside the list is ignored, which leaves the combo box on its own default.
    if (m_lang.LangNo >= 0 && m_lang.LangNo < m_list->count()) m_list->setCurrentIndex(m_lang.LangNo);
}

void LangFrm::Bt_OK_Click()
{
    const int position = m_list->currentIndex();
    // Nothing chosen keeps the current language rather than writing an entry that is not there.
    m_lang.LangNo = position >= 0 ? position : m_lang.LangNo;
    // Needs the new LangNo, which it writes into the setting line: 2 with the box ticked gives
    // LO:12. Saving then takes the flag from that line.
    m_lang.setShowDialogAtStart(m_show->isChecked());
    m_lang.SaveLangSetting();
    // Sets the name from which LoadLangTexts builds the file name, so it has to run first.
    m_lang.FindLangName();
    m_lang.LoadLangTexts();
    if (m_afterChange) m_afterChange();
    closeChildWindow(this);
}

} // namespace tavir
