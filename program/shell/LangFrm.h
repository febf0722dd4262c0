#pragma once
// The language dialog: a modeless child window listing the languages of the index file.

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;

namespace tavir {

class LangModule;

class LangFrm : public QWidget {
    Q_OBJECT
public:
    // afterChange runs once the new language's texts are loaded (it re-captions the main window).
    LangFrm(LangModule& lang, QString programDir, std::function<void()> afterChange, QWidget* parent = nullptr);

    void Bt_OK_Click();
    QComboBox* list() const { return m_list; }
    QCheckBox* showAtStart() const { return m_show; }

private:
    void Form_Load();

    LangModule& m_lang;
    QString m_programDir;
    std::function<void()> m_afterChange;
    QComboBox* m_list = nullptr;
    QCheckBox* m_show = nullptr;
};

} // namespace tavir
