#include "Launcher.h"

#include "Captions.h"
#include "HelpMenu.h"
#include "LangTexts.h"
#include "ModuleWindows.h"
#include "UiServices.h"

#include <algorithm>

#include <QGridLayout>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace tavir {
namespace {

constexpr Module kOrder[] = {
    Module::Ages, Module::Contributions, Module::Connect, Module::Cross, Module::CrossTable, Module::Desire,
    Module::Diversity, Module::Ellipse, Module::Index22, Module::Loci, Module::Loops, Module::Nucleus,
    Module::Popsim, Module::PopsimMT, Module::PopQTL, Module::Relatives, Module::Sel, Module::SireBr,
};

} // namespace

Module Launcher::moduleAt(int position) { return kOrder[position]; }

Launcher::Launcher(UiServices& ui, Actions actions, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("Launcher"));
    setWindowModality(Qt::ApplicationModal);
    auto* grid = new QGridLayout(this);
    auto* heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    grid->addWidget(heading, 0, 0, 1, 2);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("LaunchMod"));
    // The list takes the spare height; the buttons stay together at its top.
    grid->addWidget(m_list, 1, 0, 7, 1);
    grid->setRowStretch(7, 1);
    const auto button = [this, grid](const char* name, int row, auto handler) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        grid->addWidget(b, row, 1);
        connect(b, &QPushButton::clicked, this, handler);
    };
    button("LaunchOpen", 1, [this] { if (m_actions.openParamFile) m_actions.openParamFile(); });
    button("LaunchQuiz", 2, [this] {
        if (!m_ui.startProgram(QStringLiteral("quiz.exe"), {QStringLiteral("Course.txt")}))
            m_ui.inform(LT("MV013_0110"), LT("MV013_0111"));
    });
    button("LaunchHelp", 3, [this] { m_ui.showHelp(mainHelpFile(), 0); });
    button("LaunchTech", 4, [this] { m_ui.showHelp(techHelpFile(), 0); });
    button("LaunchClose", 5, [this] { hide(); });
    // The page stays while the program's close is refused (a text window's Cancel); the main
    // window hides it when it goes on.
    button("Launchexit", 6, [this] {
        if (m_actions.exitProgram) m_actions.exitProgram();
        else hide();
    });

    // Form_Load: captions, then the list, filled once for the life of the page.
    SetCaptionsLauncher(this);
    for (int i = 0; i < 18; ++i)
        m_list->addItem(LangTexts::instance().text(QStringLiteral("MV016_%1").arg(i + 1, 4, 10, QLatin1Char('0'))));
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { LaunchMod_Click(m_list->row(it)); });
    // Tall enough to show every module without scrolling.
    const int listHeight = m_list->sizeHintForRow(0) * m_list->count() + 2 * m_list->frameWidth();
    resize(620, std::max(300, listHeight + heading->sizeHint().height() + 3 * grid->spacing() + 30));
    // Placed once, by the main window's size only (not its position); a later showing keeps
    // the page where it is.
    if (QWidget* main = parentWidget()) move(main->width() / 2 - width() / 2, main->height() / 2 - height() / 2);
}

void Launcher::showPage()
{
    show();
    raise();
}

void Launcher::LaunchMod_Click(int position)
{
    if (position < 0 || position >= int(std::size(kOrder))) return;
    hide();
    OpenModuleWindow(kOrder[position]);
}

} // namespace tavir
