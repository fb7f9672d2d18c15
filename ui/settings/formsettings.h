// Form settings: restores a form's position, size, window state, visibility
// and a list of other published properties from the form's section of an
// application profile, and saves them again when the form is hidden or closed.
#pragma once

#include "ui/settings/export.h"

#include "rtl/objects/component.h"
#include "rtl/objects/stringlist.h"

#include <functional>
#include <memory>

class QWidget;
class TCustomIniFile;
class TDovAppProfile;
struct TPropInfo;

class ORVANE_UI_SETTINGS_EXPORT TDovFormSettings : public TComponent
{
    Q_OBJECT
public:
    enum TDovFormCfgOption {
        fcoLeft = 0x1,
        fcoTop = 0x2,
        fcoWidth = 0x4,
        fcoHeight = 0x8,
        fcoWindowState = 0x10,
        fcoVisible = 0x20
    };
    Q_DECLARE_FLAGS(TDovFormCfgOptions, TDovFormCfgOption)
    Q_FLAG(TDovFormCfgOptions)

    // How the form's frame lets it be sized.
    enum TFormBorderStyle {
        bsNone,
        bsSingle,
        bsSizeable,
        bsDialog,
        bsToolWindow,
        bsSizeToolWindow
    };
    Q_ENUM(TFormBorderStyle)

private:
    Q_PROPERTY(QString ProfileName READ GetProfileName WRITE SetProfileName)
    Q_PROPERTY(TStringList *CustomProps READ GetCustomProps)
    Q_PROPERTY(QString SectionName READ GetSectionNameProp WRITE SetSectionName)
    Q_PROPERTY(TDovFormCfgOptions Settings READ GetSettings WRITE SetSettings)
    Q_PROPERTY(TFormBorderStyle BorderStyle READ GetBorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool UpdateBorderStyle READ GetUpdateBorderStyle WRITE SetUpdateBorderStyle)
    Q_CLASSINFO("default:Settings", "[fcoLeft,fcoTop,fcoWidth,fcoHeight]")
    Q_CLASSINFO("default:BorderStyle", "bsSizeable")
    Q_CLASSINFO("default:UpdateBorderStyle", "False")

public:
    using TOnSettingsFilingEvent =
        std::function<void(TDovFormSettings *Sender, TCustomIniFile *IniFile)>;

    // Form is the window whose settings are kept; the component becomes its
    // child and finds the components of CustomProps among its children.
    explicit TDovFormSettings(QWidget *Form);
    ~TDovFormSettings() override;

    const QString &GetProfileName() const { return FProfileName; }
    void SetProfileName(const QString &Value);
    TStringList *GetCustomProps() const { return FCustomProps.get(); }
    const QString &GetSectionNameProp() const { return FSectionName; }
    void SetSectionName(const QString &Value) { FSectionName = Value; }
    TDovFormCfgOptions GetSettings() const { return FSettings; }
    void SetSettings(TDovFormCfgOptions Value) { FSettings = Value; }
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value) { FBorderStyle = Value; }
    bool GetUpdateBorderStyle() const { return FUpdateBorderStyle; }
    void SetUpdateBorderStyle(bool Value) { FUpdateBorderStyle = Value; }

    TOnSettingsFilingEvent OnSaveSettings;
    TOnSettingsFilingEvent OnLoadSettings;

    // The form calls this once its controls are built: the settings are
    // loaded, and saved from then on whenever the form is closed or hidden.
    void Loaded() override;
    void LoadSettings();
    void SaveSettings();
    QString GetSectionName() const;
    // The profile of ProfileName; raises "Application profile not found: %s".
    TDovAppProfile *GetProfile();

    // The border style a form's window flags give it.
    static TFormBorderStyle FormBorderStyle(const QWidget *Form);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TDovAppProfile *FindProfile();
    // The object and property an entry of CustomProps names, when both exist.
    bool ResolveCustomProp(const QString &Entry, QObject *&Object, const TPropInfo *&Info) const;
    static bool IsSizeable(TFormBorderStyle Style);
    // The store of the form's profile, or none (no profile, or designing).
    std::unique_ptr<TCustomIniFile> OpenStore();
    // Proc for every entry of CustomProps that names an existing property.
    void ForEachCustomProp(const std::function<void(const QString &Entry, QObject *Object,
                                                    const TPropInfo &Info)> &Proc) const;

    QWidget *FForm;
    TDovAppProfile *FProfile = nullptr;
    QString FProfileName;
    std::unique_ptr<TStringList> FCustomProps;
    QString FSectionName;
    TDovFormCfgOptions FSettings = TDovFormCfgOptions(fcoLeft | fcoTop | fcoWidth | fcoHeight);
    TFormBorderStyle FBorderStyle = bsSizeable;
    bool FUpdateBorderStyle = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDovFormSettings::TDovFormCfgOptions)
