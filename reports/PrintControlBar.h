#pragma once
// The control bar of the print preview windows: page buttons "|<" "<" ">" ">|"
// with the shown page, zoom buttons with the zoom, Print and Close (also the
// Escape key), and optionally Setup. It reads and sets the preview state of a
// PrintSurface; the window decides what Print, Close and Setup do.

#include <QWidget>
#include <array>

class PrintSurface;
class QLabel;
class QPushButton;

class PrintControlBar : public QWidget {
    Q_OBJECT
public:
    // Height of the bar in twips.
    static constexpr int kHeightTwips = 255;

    explicit PrintControlBar(QWidget* parent = nullptr, bool withSetup = false);
    void setSurface(PrintSurface* surface) { m_surface = surface; }

    std::array<QLabel*, 2> Label1{};             // "Page:", "Zoom:"
    std::array<QPushButton*, 4> cmdPage{};       // "|<" "<" ">" ">|"
    std::array<QPushButton*, 4> cmdZoom{};
    QLabel* lblPage = nullptr;
    QLabel* lblZoom = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdSetup = nullptr;             // only when asked for

    // The labels and the buttons' states from the surface; the zoom step is
    // 10 from zoom 50 up, else 5.
    void UpdateControlBar();
    // Other captions for Print, Close and Setup (an empty one keeps its
    // caption). Each of the three buttons is as wide as its caption needs,
    // at least its designed width, one after the other.
    void SetCaptions(const QString& print, const QString& close, const QString& setup = QString());
    // The designed places (lefts in twips) of a window whose bar is laid out
    // otherwise than the work order's: the "Page:" label, the page buttons,
    // the page number, and Print, Setup and Close at places of their own.
    struct Places {
        int pageLabel = 240;
        std::array<int, 4> page{660, 915, 1560, 1815};
        int pageNumber = 1140;
        int pageNumberWidth = 430;
        int print = 4620;
        int setup = 5940;
        int close = 5280;
    };
    void SetPlaces(const Places& places);
    // Index 0 first page, 1 previous, 2 next, 3 last.
    void cmdPage_Click(int index);
    // Index 0 smallest zoom, 1 one step down, 2 one step up, 3 largest.
    void cmdZoom_Click(int index);

Q_SIGNALS:
    void PrintClicked();
    void CloseClicked();
    void SetupClicked();

private:
    void placeCommandButtons();
    PrintSurface* m_surface = nullptr;
    bool m_fixedPlaces = false;   // SetPlaces: each command button at its own place
};
