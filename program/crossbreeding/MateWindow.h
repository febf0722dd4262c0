#pragma once
// The single Mate window: the mate library's settings in eleven boxes, written with the
// core data into "mate.dat"; Run calls the library and opens its report "mate.out".

#include "MateWork.h"

#include <QWidget>

#include <array>
#include <functional>

class QPushButton;
class QRadioButton;

namespace tavir {

class MaskEdBox;
class UiServices;

class MateWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "mate";
    static constexpr long HelpContext = 0;   // the Mate module has no help topic

    // The library call: true when the library could be loaded and called, else a reason.
    using LibraryRunner = std::function<bool(QString& why)>;

    explicit MateWindow(UiServices& ui, QWidget* parent = nullptr);

    // The user's actions, as clicks do them. Run writes the work file at once; the library
    // is called on the next turn of the event loop, once the "running" caption shows.
    void clickRun();
    void clickKeyData();
    void clickEditCore();
    void setBox(const char* name, const QString& text);
    void setReportLevel(int level);   // 0 low, 1 medium, 2 high
    // Calls the library now (tests and the queued call of clickRun).
    void runLibrary();

    MateBoxes boxes() const;
    bool callPending() const { return m_callPending; }
    // Tests replace the call of the library.
    void setLibraryRunner(LibraryRunner run);

private:
    UiServices& m_ui;
    std::array<MaskEdBox*, 11> m_boxes{};
    std::array<QRadioButton*, 3> m_levels{};
    QPushButton* m_run = nullptr;
    bool m_callPending = false;
    LibraryRunner m_runLibrary;
};

} // namespace tavir
