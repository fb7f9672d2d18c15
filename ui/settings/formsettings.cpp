#include "ui/settings/formsettings.h"

#include "ui/settings/appprofile.h"
#include "ui/settings/inifile.h"

#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <optional>

namespace {

// The frame's width before a window's client area, left and top: as it was
// when the window was stored (its frame's place beside its client area's),
// else as the desktop draws it now; none when neither is known.
QPoint FrameLead(const QWidget *Form, const std::optional<QPoint> &Stored)
{
    if (Stored && Stored->x() >= 0 && Stored->y() >= 0 && Stored->x() < 64 && Stored->y() < 128)
        return *Stored;
    return Form->geometry().topLeft() - Form->frameGeometry().topLeft();
}

// The frame round a window's client area: Lead wide before it, as wide as
// its side border after it; a title bar as the style draws one when no frame
// is known.
QMargins FrameMargins(const QWidget *Form, const QPoint &Lead)
{
    return Lead.isNull()
               ? QMargins(0, Form->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, Form),
                          0, 0)
               : QMargins(Lead.x(), Lead.y(), Lead.x(), Lead.x());
}

// Where a client area with that frame may lie on a screen; a window is never
// larger than that.
QRect AvailableClient(const QScreen *Screen, const QMargins &Frame)
{
    return Screen->availableGeometry().marginsRemoved(Frame);
}

// Puts a window's client area at Client, the frame round it on the screen it
// is on, no larger than that screen. A place on no screen (a monitor that is
// gone) leaves the window where it is.
void PlaceOnScreen(QWidget *Form, QRect Client, const QPoint &Lead)
{
    const QMargins frame = FrameMargins(Form, Lead);
    const QRect outer = Client.marginsAdded(frame);
    const QScreen *screen = QGuiApplication::screenAt(outer.center());
    if (!screen) {
        for (const QScreen *each : QGuiApplication::screens())
            if (each->availableGeometry().intersects(outer))
                screen = each;
    }
    if (!screen)
        return;
    const QRect available = AvailableClient(screen, frame);
    Client.setSize(Client.size().boundedTo(available.size()));
    Client.moveTo(qBound(available.left(), Client.left(), available.right() + 1 - Client.width()),
                  qBound(available.top(), Client.top(), available.bottom() + 1 - Client.height()));
    Form->setGeometry(Client);
}

// Gives a window that the desktop places a client area of Size, no larger
// than the screen it opens on allows with its frame.
void SizeOnScreen(QWidget *Form, const QSize &Size, const QPoint &Lead)
{
    Form->resize(Size.boundedTo(AvailableClient(Form->screen(), FrameMargins(Form, Lead)).size()));
}

// The descendant of Root named Name (any case), or null.
QObject *FindChildNamed(const QObject *Root, const QString &Name)
{
    for (QObject *child : Root->children()) {
        if (SameText(child->objectName(), Name))
            return child;
        if (QObject *found = FindChildNamed(child, Name))
            return found;
    }
    return nullptr;
}

// The window state as stored: 0 normal, 1 minimized, 2 maximized.
int StoredWindowState(const QWidget *Form)
{
    if (Form->isMinimized())
        return 1;
    return Form->isMaximized() ? 2 : 0;
}

Qt::WindowFlags WindowTypeOf(TDovFormSettings::TFormBorderStyle Style)
{
    switch (Style) {
    case TDovFormSettings::bsNone:
        return Qt::Window | Qt::FramelessWindowHint;
    case TDovFormSettings::bsDialog:
        return Qt::Dialog;
    case TDovFormSettings::bsToolWindow:
    case TDovFormSettings::bsSizeToolWindow:
        return Qt::Tool;
    default:
        return Qt::Window;
    }
}

} // namespace

TDovFormSettings::TDovFormSettings(QWidget *Form)
    : FForm(Form), FCustomProps(std::make_unique<TStringList>())
{
    setParent(Form);
}

TDovFormSettings::~TDovFormSettings()
{
    if (FForm)
        FForm->removeEventFilter(this);
    if (FProfile)
        FProfile->RemoveFreeNotification(this);
}

void TDovFormSettings::SetProfileName(const QString &Value)
{
    if (FProfile)
        FProfile->RemoveFreeNotification(this);
    FProfile = nullptr;
    FProfileName = Value;
}

void TDovFormSettings::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FProfile)
        FProfile = nullptr;
}

TDovAppProfile *TDovFormSettings::FindProfile()
{
    if (!FProfile) {
        FProfile = FindAppProfile(FProfileName);
        if (FProfile)
            FProfile->FreeNotification(this);
    }
    return FProfile;
}

TDovAppProfile *TDovFormSettings::GetProfile()
{
    if (TDovAppProfile *profile = FindProfile())
        return profile;
    throw EComponentError(
        Format(QStringLiteral("Application profile not found: %s"),
               {FProfileName.isEmpty() ? QStringLiteral("(default)") : FProfileName}));
}

QString TDovFormSettings::GetSectionName() const
{
    return FSectionName.isEmpty() ? FForm->objectName() : FSectionName;
}

TDovFormSettings::TFormBorderStyle TDovFormSettings::FormBorderStyle(const QWidget *Form)
{
    const Qt::WindowFlags flags = Form->windowFlags();
    const bool fixed = Form->minimumSize() == Form->maximumSize();
    if (flags.testFlag(Qt::FramelessWindowHint))
        return bsNone;
    switch (Form->windowType()) {
    case Qt::Tool:
        return fixed ? bsToolWindow : bsSizeToolWindow;
    case Qt::Dialog:
        return bsDialog;
    default:
        return fixed ? bsSingle : bsSizeable;
    }
}

bool TDovFormSettings::IsSizeable(TFormBorderStyle Style)
{
    return Style == bsSizeable || Style == bsToolWindow || Style == bsSizeToolWindow;
}

bool TDovFormSettings::ResolveCustomProp(const QString &Entry, QObject *&Object,
                                         const TPropInfo *&Info) const
{
    const qsizetype dot = Entry.indexOf(u'.');
    QString name;
    if (dot < 0) {
        Object = FForm;
        name = Entry.trimmed();
    } else {
        Object = FindChildNamed(FForm, Entry.left(dot));
        name = Entry.mid(dot + 1).trimmed();
    }
    if (!Object || name.isEmpty())
        return false;
    Info = GetPropInfo(Object, name);
    return Info != nullptr;
}

void TDovFormSettings::Loaded()
{
    TComponent::Loaded();
    LoadSettings();
    if (!ComponentState().testFlag(csDesigning))
        FForm->installEventFilter(this);
}

bool TDovFormSettings::eventFilter(QObject *Watched, QEvent *Event)
{
    // A close leaves the form visible until it is hidden; a hide without a
    // close (a dialog that ends) is saved too unless visibility is kept,
    // which a hide would record wrongly as "not visible".
    const bool leaving = Event->type() == QEvent::Close ||
                         (Event->type() == QEvent::Hide && !FSettings.testFlag(fcoVisible));
    if (Watched == FForm && leaving) {
        try {
            SaveSettings();
        } catch (const Exception &e) {
            qWarning("%s", e.what());
        }
    }
    return TComponent::eventFilter(Watched, Event);
}

std::unique_ptr<TCustomIniFile> TDovFormSettings::OpenStore()
{
    if (ComponentState().testFlag(csDesigning))
        return nullptr;
    TDovAppProfile *profile = FindProfile();
    return profile ? profile->CreateIniFile() : nullptr;
}

void TDovFormSettings::ForEachCustomProp(
    const std::function<void(const QString &, QObject *, const TPropInfo &)> &Proc) const
{
    for (int i = 0; i < FCustomProps->Count(); ++i) {
        const QString entry = FCustomProps->Strings(i);
        QObject *object = nullptr;
        const TPropInfo *info = nullptr;
        if (ResolveCustomProp(entry, object, info))
            Proc(entry, object, *info);
    }
}

void TDovFormSettings::LoadSettings()
{
    std::unique_ptr<TCustomIniFile> store = OpenStore();
    if (!store)
        return;
    const QString section = GetSectionName();

    // The stored place is the window's frame, beside the place of its client
    // area: the client area comes back where it was, which does not depend on
    // whether the desktop has drawn the frame yet, and the frame stays on the
    // screen. A window without a stored place is left to the desktop to place.
    const QRect before = FForm->geometry();
    const bool storedLeft =
        FSettings.testFlag(fcoLeft) && store->ValueExists(section, QStringLiteral("Left"));
    const bool storedTop =
        FSettings.testFlag(fcoTop) && store->ValueExists(section, QStringLiteral("Top"));
    const bool storedPlace = storedLeft || storedTop || FForm->testAttribute(Qt::WA_Moved);
    const QPoint frame(storedLeft ? store->ReadInteger(section, QStringLiteral("Left"), 0) : 0,
                       storedTop ? store->ReadInteger(section, QStringLiteral("Top"), 0) : 0);
    // A window stored in its normal state has its client area's place too.
    std::optional<QPoint> storedLead;
    if (storedLeft && storedTop &&
        store->ReadInteger(section, QStringLiteral("WindowState"), 0) == 0 &&
        store->ValueExists(section, QStringLiteral("NLeft")) &&
        store->ValueExists(section, QStringLiteral("NTop")))
        storedLead = QPoint(store->ReadInteger(section, QStringLiteral("NLeft"), 0),
                            store->ReadInteger(section, QStringLiteral("NTop"), 0)) -
                     frame;
    const QPoint lead = FrameLead(FForm, storedLead);
    QRect bounds = before;
    if (storedLeft)
        bounds.moveLeft(frame.x() + lead.x());
    if (storedTop)
        bounds.moveTop(frame.y() + lead.y());
    const TFormBorderStyle style = FUpdateBorderStyle ? FBorderStyle : FormBorderStyle(FForm);
    if (IsSizeable(style)) {
        if (FSettings.testFlag(fcoWidth))
            bounds.setWidth(store->ReadInteger(section, QStringLiteral("Width"), bounds.width()));
        if (FSettings.testFlag(fcoHeight))
            bounds.setHeight(
                store->ReadInteger(section, QStringLiteral("Height"), bounds.height()));
    }
    if (!storedPlace)
        SizeOnScreen(FForm, bounds.size(), lead);
    else
        PlaceOnScreen(FForm, bounds, lead);

    if (IsSizeable(style) && FSettings.testFlag(fcoWindowState) &&
        FForm->windowModality() == Qt::NonModal) {
        const QRect bounds = FForm->geometry();
        const int state =
            store->ReadInteger(section, QStringLiteral("WindowState"), StoredWindowState(FForm));
        if (state == 2) {
            FForm->setWindowState(Qt::WindowNoState);
            const int left = store->ReadInteger(section, QStringLiteral("NLeft"), bounds.left());
            const int top = store->ReadInteger(section, QStringLiteral("NTop"), bounds.top());
            const int right = store->ReadInteger(section, QStringLiteral("NRight"),
                                                 bounds.left() + bounds.width());
            const int bottom = store->ReadInteger(section, QStringLiteral("NBottom"),
                                                  bounds.top() + bounds.height());
            PlaceOnScreen(FForm, QRect(left, top, right - left, bottom - top), lead);
            FForm->setWindowState(Qt::WindowMaximized);
        } else {
            FForm->setWindowState(state == 1 ? Qt::WindowMinimized : Qt::WindowNoState);
        }
    }

    if (FUpdateBorderStyle)
        FForm->setWindowFlags(WindowTypeOf(FBorderStyle));
    if (FSettings.testFlag(fcoVisible))
        FForm->setVisible(store->ReadBool(section, QStringLiteral("Visible"), FForm->isVisible()));

    ForEachCustomProp([&](const QString &Entry, QObject *Object, const TPropInfo &Info) {
        SetPropText(Object, Info, store->ReadString(section, Entry, GetPropText(Object, Info)));
    });
    if (OnLoadSettings)
        OnLoadSettings(this, store.get());
}

void TDovFormSettings::SaveSettings()
{
    std::unique_ptr<TCustomIniFile> store = OpenStore();
    if (!store)
        return;
    const QString section = GetSectionName();

    const QRect bounds = FForm->geometry();
    const QRect normal = FForm->normalGeometry().isValid() && FForm->isMaximized()
                             ? FForm->normalGeometry()
                             : bounds;
    if (FSettings.testFlag(fcoLeft))
        store->WriteInteger(section, QStringLiteral("Left"), FForm->pos().x());
    if (FSettings.testFlag(fcoTop))
        store->WriteInteger(section, QStringLiteral("Top"), FForm->pos().y());
    if (FSettings.testFlag(fcoWidth))
        store->WriteInteger(section, QStringLiteral("Width"), bounds.width());
    if (FSettings.testFlag(fcoHeight))
        store->WriteInteger(section, QStringLiteral("Height"), bounds.height());
    store->WriteInteger(section, QStringLiteral("WindowState"),
                        FSettings.testFlag(fcoWindowState) ? StoredWindowState(FForm) : 0);
    store->WriteInteger(section, QStringLiteral("NLeft"), normal.left());
    store->WriteInteger(section, QStringLiteral("NTop"), normal.top());
    store->WriteInteger(section, QStringLiteral("NRight"), normal.left() + normal.width());
    store->WriteInteger(section, QStringLiteral("NBottom"), normal.top() + normal.height());
    if (FSettings.testFlag(fcoVisible))
        store->WriteBool(section, QStringLiteral("Visible"), FForm->isVisible());

    ForEachCustomProp([&](const QString &Entry, QObject *Object, const TPropInfo &Info) {
        store->WriteString(section, Entry, GetPropText(Object, Info));
    });
    if (OnSaveSettings)
        OnSaveSettings(this, store.get());
    store->UpdateFile();
}
