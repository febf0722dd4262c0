#pragma once
// The core-data listing window: the whole core data as 35 fixed-width lines, rebuilt by
// ListCoreData (ShellHost.h) whenever a read or a store changes the data.

#include <QWidget>

class QListWidget;
class QPushButton;

namespace tavir {

class DataViewWindow : public QWidget {
    Q_OBJECT
public:
    explicit DataViewWindow(QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QStringList lines() const;
    // Rebuilds the listing, keeping the first visible line.
    void refresh();
    // Expand_Click: switches between the short and the tall window.
    void expandClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeControls(int listWidth, int listHeight);
    int buttonHeight() const;

    QListWidget* m_list;
    QPushButton* m_expand;
    QPushButton* m_update;
    int m_shortListHeight = 0;
};

// The listing window while it exists (for the host's View menu and tests).
DataViewWindow* dataViewWindow();

} // namespace tavir
