#pragma once
// The Cross window: sixteen system buttons and a black picture area that prints the table
// of the chosen system, optionally shaded by merit.

#include "CrossCore.h"
#include "WindowState.h"

#include <QWidget>

#include <array>

class QPushButton;

namespace tavir {

class Canvas;
class UiServices;

class CrossWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "Cross";
    static constexpr long HelpContext = 1000000144;

    CrossWindow(UiServices& ui, int number, QWidget* parent = nullptr);

    // The user's actions, as clicks do them.
    void clickSystem(int system);   // 0 pure breeds, 1..15 crossing systems
    void clickShading();
    void clickEditCore();

    int lastSystem() const { return m_lastSystem; }
    bool shadingOn() const { return m_shadeOn; }
    int systemPage() const { return m_page; }   // system 11: 1 breeds 1 and 2, 0 breeds 3 and 4
    const CrossPage& page() const { return m_shown; }
    Canvas* picture() const { return m_out; }
    QPushButton* systemButton(int system) const { return m_buttons.at(static_cast<size_t>(system)); }

private:
    void render();
    int columnShift(const CrossPage& page) const;
    int pageWidth(const CrossPage& page) const;

    UiServices& m_ui;
    int m_number;
    LoadingState m_loading;
    bool m_shadeOn = false;
    int m_lastSystem = 0;
    int m_page = 0;
    CrossPage m_shown;
    std::array<QPushButton*, CrossSystems> m_buttons{};
    QPushButton* m_shading = nullptr;
    QPushButton* m_editCore = nullptr;
    Canvas* m_out = nullptr;
};

} // namespace tavir
