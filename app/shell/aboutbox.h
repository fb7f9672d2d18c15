// TfrmAbout: the about box, with the program's version read from its own
// file, the maker's web site, product page and e-mail address as links that
// the desktop opens, and the maker's notice.
#pragma once

#include "app/shell/export.h"

#include <QDialog>

class QLabel;

inline const QString SWebSite = QStringLiteral("www.dovetta.example");
inline const QString SProductPage = QStringLiteral("www.dovetta.example/orvane");
inline const QString SEMailAddress = QStringLiteral("orvane@dovetta.example");
inline const QString SCopyrightNotice =
    QStringLiteral("Copyright (C) Dovetta Software. All rights reserved.");

class ORVANE_APP_SHELL_EXPORT TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *Parent = nullptr);
    ~TfrmAbout() override;

    QLabel *lblVersion;
    QLabel *lblWebSite;
    QLabel *lblProductPage;
    QLabel *lblEMail;
    QLabel *lblCopyright;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // The label's text as the address the desktop opens.
    void OpenLink(QLabel *Link);
};

// Creates the about box, shows it modally and frees it.
ORVANE_APP_SHELL_EXPORT void ShowAboutBox(QWidget *Parent);
