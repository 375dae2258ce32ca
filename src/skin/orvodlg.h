#pragma once

#include "orvokit/settingskey.h"
#include "orvokit/widgets/crect.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/screengeometry.h"
#include "skin/lumslider.h"
#include "skin/orvoskinexport.h"

#include <QCursor>
#include <QDialog>
#include <QPointer>

class CButtonExt;
class COrvoStatic;

// The frame of every skinned dialog: borderless, round-cornered, its own small title bar, moved by
// dragging its surface and pulled back when dropped outside the work area, with window transparency.
//
// Derived dialogs build their controls, size themselves and then call InitHelper (the place the frame is
// made, where a dialog would do it in its initialisation). Title-bar buttons reach the dialog as command
// ids through OnCommand.
class ORVOSKIN_EXPORT COrvoDlg : public QDialog
{
    Q_OBJECT
public:
    enum ControlId : int {
        IDC_TITLE = 100,
        IDC_SEPARATOR = 65535,
        IDC_CLOSE = 50100,
        IDC_HIDE = 50120,
        IDC_MINIMODE = 50130,
        IDC_EXPANDMODE = 50140,
        IDC_REFRESH = 50160,
        IDC_TRANSSLIDER = 50180,
    };

    // The class of window system, as far as transparency is concerned. Transparency needs WinXP or above.
    enum WinVer : int {
        WinUnknown = 0,
        Win32s = 1,
        Win95 = 2,
        Win98 = 3,
        WinME = 4,
        WinNTOther = 5,
        WinNT4 = 6,
        Win2000 = 7,
        WinXP = 8,
        Win2003 = 9,
        WinVista = 10,
    };

    static constexpr int kTransMin = 40;
    static constexpr int kTransMax = 100;

    explicit COrvoDlg(unsigned templateId, QWidget *parent = nullptr);
    ~COrvoDlg() override;

    unsigned TemplateId() const { return m_templateId; }

    void SetDialogSize(const CRect &rect, int type, bool keepPosition, int xAdjust = 0);
    void SetDialogSizePopup(const CRect &rect, int unused = 0);
    void SetMode(int type, bool show);
    void SetMove(bool movable) { m_movable = movable; }
    bool IsMovable() const { return m_movable; }

    void CreateTransCtrl();
    void SetSliderPos(int position);
    void SetTransparency(int percent);
    int Transparency() const { return m_transparency; }
    // Window alpha 0..255 while layered, -1 when opaque.
    int LayeredAlpha() const { return m_layeredAlpha; }
    bool IsLayered() const { return m_layeredAlpha >= 0; }

    static WinVer GetWinVersion();

    // Runs the dialog modally; 1 is OK.
    int DoModal() { return exec(); }
    // Ends the dialog with a result (1 OK, 2 cancel, or any code of the dialog's own).
    void EndDialog(int result) { done(result); }

    // Where the frame reads monitors and work areas; the system's screens unless replaced (not owned).
    void SetScreenGeometry(const ScreenGeometry *geometry);
    const ScreenGeometry &Screens() const;
    // Where `SetTrans` lives; the user's settings unless replaced.
    void SetSettingsKey(const SettingsKey &key) { m_settingsKey = key; }
    const SettingsKey &GetSettingsKey() const { return m_settingsKey; }

    static int ReadTransSetting(const SettingsKey &key);
    static void WriteTransSetting(const SettingsKey &key, int percent);

    // A control of the frame or the dialog by id, or null.
    QWidget *GetDlgItem(int id) const;
    CLumSlider *TransSlider() const { return m_slider; }

    // The horizontal scroll a child slider reports. Writes `SetTrans` and applies it.
    virtual void OnHScroll(int code, int position, QWidget *scrollBar);

Q_SIGNALS:
    // A command id (a title-bar button, or any control that routes through OnCommand).
    void command(int id);

protected:
    void InitHelper(int type, const QString &title, int movable);
    void DrawHelper(QPainter &painter, const QRect &rect);
    void DrawRound();
    void UpdateScreenMetrics();

    // Title-bar buttons land here; the default emits command(id). Returns true when handled.
    virtual bool OnCommand(int id);
    // Connects a button's click to OnCommand with that id.
    void RouteCommand(CButtonExt *button, int id);

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    CDrawHelper m_frameSkin;
    QCursor m_handCursor;

private:
    CButtonExt *MakeTitleButton(int id, int bitmapId, int cellWidth, const CRect &rect, bool visible);
    COrvoStatic *MakeSeparator(const CRect &rect);
    static void Place(QWidget *w, int x, int y, int width, int height);

    unsigned m_templateId;
    QPointer<CLumSlider> m_slider;
    int m_transparency = 100;
    int m_layeredAlpha = -1;
    int m_dragStartTop = 0;
    int m_dragStartLeft = 0;
    CButtonExt *m_refresh = nullptr;
    CButtonExt *m_close = nullptr;
    CButtonExt *m_hide = nullptr;
    CButtonExt *m_expandMode = nullptr;
    CButtonExt *m_miniMode = nullptr;
    COrvoStatic *m_title = nullptr;
    COrvoStatic *m_separator1 = nullptr;
    COrvoStatic *m_separator2 = nullptr;
    int m_dragStartCursorX = 0;
    int m_dragStartCursorY = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_dragging = false;
    bool m_movable = true;
    const ScreenGeometry *m_screens = nullptr;
    SettingsKey m_settingsKey;
};
