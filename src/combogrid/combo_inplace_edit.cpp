// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_inplace_edit.h"

#include "combo_button_width.h"
#include "combo_grid.h"
#include "faces.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

namespace ComboGrid {

namespace {
constexpr int kListHeight = 97;

// Hands a key on to the list as the list's own.
void sendCopy(QWidget *to, const QKeyEvent *e)
{
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
        e->nativeModifiers(), e->text(), e->isAutoRepeat(), static_cast<quint16>(e->count()));
    QCoreApplication::sendEvent(to, &copy);
}

bool forwardedKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}
enum class DropDownKey { None, Toggle, Close };

DropDownKey dropDownKey(int key, Qt::KeyboardModifiers shift)
{
    const Qt::KeyboardModifiers mods
        = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key == Qt::Key_F4 && mods == Qt::NoModifier)
        return DropDownKey::Toggle;
    if (key == Qt::Key_Down && mods == Qt::AltModifier)
        return DropDownKey::Toggle;
    if (key == Qt::Key_Up && mods == Qt::AltModifier)
        return DropDownKey::Close;
    return DropDownKey::None;
}
} // namespace

// ---- the list -------------------------------------------------------------

TInplaceListBox::TInplaceListBox(TComboInplaceEdit *editor)
    : QListWidget(editor)
    , Editor(editor)
{
    // A window of its own so that nothing clips it, owned by the editor and
    // placed in screen coordinates. A popup of the editor's window, so that a
    // compositor that places windows itself (Wayland) still opens it beside the
    // editor: a tool tip's kind of popup, which takes no keyboard grab, so the
    // editor keeps the keyboard and forwards the keys the list acts on.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFont(editor->font());
    connect(this, &QListWidget::currentRowChanged, this, [this] {
        if (!m_settingIndex && OnClick)
            OnClick(this);
    });
    hide();
}

void TInplaceListBox::SetItemIndex(int index)
{
    m_settingIndex = true;
    setCurrentRow(index);
    if (index < 0)
        clearSelection();
    m_settingIndex = false;
}

void TInplaceListBox::SetItems(const QStringList &items)
{
    m_settingIndex = true;
    clear();
    addItems(items);
    m_settingIndex = false;
}

void TInplaceListBox::CopySelection()
{
    const int i = currentRow();
    if (i >= 0 && currentItem() && currentItem()->isSelected())
        Editor->SetCellText(item(i)->text());
}

void TInplaceListBox::mouseReleaseEvent(QMouseEvent *e)
{
    QListWidget::mouseReleaseEvent(e);
    CopySelection();
    hide();
}

void TInplaceListBox::keyReleaseEvent(QKeyEvent *e)
{
    QListWidget::keyReleaseEvent(e);
    CopySelection();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        hide();
}

// ---- the editor -----------------------------------------------------------

TComboInplaceEdit::TComboInplaceEdit(TComboGrid *grid)
    : TInplaceEdit(grid)
{
    ButtonCanvas.SetImage(&m_buttonImage);
    ButtonCanvas.OnDrawn = [this](const TRect &r) {
        if (m_immediate)
            update(QRect(r.Left, r.Top, r.Width(), r.Height()));
    };
}

TComboInplaceEdit::~TComboInplaceEdit() = default;

TComboGrid *TComboInplaceEdit::grid() const
{
    return static_cast<TComboGrid *>(Grid());
}

bool TComboInplaceEdit::listShown() const
{
    return m_dropDownList && m_dropDownList->isVisible();
}

void TComboInplaceEdit::SetCellKind(const TCellKind *value)
{
    if (!value) {
        m_cellKind.Kind = ckNormal;
        return;
    }
    m_cellKind.Assign(*value);
    if (!isCombo())
        return;
    if (!m_dropDownList) {
        m_dropDownList = new TInplaceListBox(this);
        m_dropDownList->OnClick = [this](QObject *sender) { ListClick(sender); };
    }
    m_dropDownList->resize(m_cellKind.DropDownWidth, kListHeight);
    m_dropDownList->SetItems(m_cellKind.Items.ToStringList());
}

void TComboInplaceEdit::SetEditRect()
{
    SetTextRect(TRect { 2, 2, width() - ComboButtonWidth() - 2, height() });
}

void TComboInplaceEdit::ToggleDropDown()
{
    TInplaceListBox *list = m_dropDownList;
    if (!list)
        return;
    if (list->isHidden()) {
        if (list->count() > 0) {
            list->SetItemIndex(0);
            const QString current = text();
            int found = -1;
            for (int i = 0; i < list->count(); ++i) {
                if (QString::compare(list->item(i)->text(), current, Qt::CaseInsensitive) == 0) {
                    found = i;
                    break;
                }
            }
            if (found < 0)
                list->scrollToTop();
            list->SetItemIndex(found);
        }
        const QRect place = DropDownPlace(QRect(mapToGlobal(QPoint(0, 0)), size()),
            std::max(m_cellKind.DropDownWidth, width()), kListHeight, screenArea());
        list->resize(place.size());
        list->move(place.topLeft());
        list->raise();
        selectAll();
    }
    list->setVisible(list->isHidden());
    update();
}

QRect TComboInplaceEdit::screenArea() const
{
    QScreen *screen = QGuiApplication::screenAt(mapToGlobal(rect().center()));
    if (!screen)
        screen = this->screen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect DropDownPlace(const QRect &editor, int width, int height, const QRect &screen)
{
    // Right edges aligned, below the editor: the place where it fits.
    QRect r(editor.right() + 1 - width, editor.bottom() + 1, width, height);
    if (!screen.isValid())
        return r;
    if (r.width() > screen.width())
        r.setWidth(screen.width());
    if (r.right() > screen.right())
        r.moveRight(screen.right());
    if (r.left() < screen.left())
        r.moveLeft(screen.left());
    if (r.bottom() > screen.bottom()) {
        const int below = screen.bottom() - editor.bottom();
        const int above = editor.top() - screen.top();
        if (above >= height || above > below) {
            r.setHeight(std::min(height, above));
            r.moveBottom(editor.top() - 1);
        } else {
            r.setHeight(std::max(below, 0));
        }
    }
    return r;
}

void TComboInplaceEdit::ListClick(QObject *)
{
    TComboGrid *g = grid();
    g->GridBtnClick(g->Col(), g->Row());
}

void TComboInplaceEdit::KeyDown(int &key, Qt::KeyboardModifiers shift)
{
    m_dropDownKeyHeld = 0;
    if (!isCombo())
        return;
    // The keys every drop-down of the desktop answers: F4 and Alt+Down open
    // and close the list, Alt+Up closes it. Consumed either way, so that Alt
    // with an arrow neither moves the grid nor the list's selection.
    if (const DropDownKey k = dropDownKey(key, shift); k != DropDownKey::None) {
        if (k == DropDownKey::Toggle || listShown())
            ToggleDropDown();
        m_dropDownKeyHeld = key;
        key = 0;
        return;
    }
    if (!listShown())
        return;
    if (forwardedKey(key)) {
        sendCopy(m_dropDownList, CurrentKeyEvent());
        key = 0;
    } else if (key == Qt::Key_Escape) {
        m_dropDownList->hide();
        key = 0;
    }
}

void TComboInplaceEdit::KeyUp(int &key, Qt::KeyboardModifiers)
{
    // The release of a key that opened the list is no choice in it, also
    // when Alt was let go first.
    if (key != 0 && key == std::exchange(m_dropDownKeyHeld, 0)) {
        key = 0;
        return;
    }
    if (!isCombo())
        return;
    if (!listShown() || !forwardedKey(key))
        return;
    sendCopy(m_dropDownList, CurrentKeyEvent());
    key = 0;
}

void TComboInplaceEdit::WMSetFocus()
{
    if (isCombo())
        SetEditRect();
}

void TComboInplaceEdit::WMKillFocus()
{
    if (isCombo() && m_dropDownList)
        m_dropDownList->hide();
    // The focus also leaves while the grid is being destroyed, when it is a
    // grid no more.
    if (auto *g = qobject_cast<TComboGrid *>(Grid()))
        g->EditEnd();
}

void TComboInplaceEdit::ensureButtonImage()
{
    // Only the button's strip is drawn on: an image of the whole editor would
    // cost memory in proportion to a column's width for nothing.
    const qreal scale = devicePixelRatioF();
    const QSize logical(std::max(1, ComboButtonWidth()), std::max(1, height()));
    const QSize device(static_cast<int>(std::ceil(logical.width() * scale)),
        static_cast<int>(std::ceil(logical.height() * scale)));
    if (m_buttonImage.size() != device || m_buttonImage.devicePixelRatio() != scale) {
        m_buttonImage = QImage(device, QImage::Format_RGB32);
        m_buttonImage.setDevicePixelRatio(scale);
        m_buttonImage.fill(ColorToRGB(clWindow));
        ButtonCanvas.SetImage(&m_buttonImage);
    }
    ButtonCanvas.SetOrigin(TPoint { width() - ComboButtonWidth(), 0 });
}

void TComboInplaceEdit::drawButtonUp()
{
    // The up face leaves the strip's last row alone, where the pressed face's
    // focus outline ran: it is cleared so that no dotted line stays behind.
    ButtonCanvas.Brush.Color = clWindow;
    ButtonCanvas.FillRect(TRect { width() - ComboButtonWidth(), height() - 1, width(), height() });
    DrawComboButton(ButtonCanvas, width(), height());
}

void TComboInplaceEdit::drawButtonNow(bool down)
{
    ensureButtonImage();
    m_immediate = true;
    if (down)
        DrawComboButtonDown(ButtonCanvas, width(), height());
    else
        drawButtonUp();
    m_immediate = false;
    // The next paint shows what was just drawn instead of drawing it up again.
    m_showImmediate = true;
}

void TComboInplaceEdit::PaintOver()
{
    if (!isCombo())
        return;
    ensureButtonImage();
    if (!m_showImmediate)
        drawButtonUp();
    m_showImmediate = false;
    QPainter p(this);
    p.drawImage(QPoint(width() - ComboButtonWidth(), 0), m_buttonImage);
}

void TComboInplaceEdit::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int)
{
    m_buttonDownX = -1;
    if (isCombo() && x > width() - ComboButtonWidth()) {
        drawButtonNow(true);
        m_buttonDownX = x;
    }
}

void TComboInplaceEdit::MouseMove(Qt::KeyboardModifiers, int x, int)
{
    if (isCombo() && x > width() - ComboButtonWidth())
        setCursor(Qt::ArrowCursor);
    else
        setCursor(Qt::IBeamCursor);
}

void TComboInplaceEdit::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (isCombo())
        drawButtonNow(false);
    m_buttonDownX = -1;
}

void TComboInplaceEdit::Click()
{
    if (isCombo() && m_buttonDownX >= 0)
        ToggleDropDown();
}

void TComboInplaceEdit::resizeEvent(QResizeEvent *e)
{
    TInplaceEdit::resizeEvent(e);
    ensureButtonImage();
}

} // namespace ComboGrid
