// Choosing a file in a shown file dialog, as a user types its name.
#pragma once

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

// Chooses Name in Dialog and accepts it. A shown dialog whose name box has the
// focus does not take a selected file into the box, so the box is given the
// name itself.
inline void ChooseFile(QFileDialog *Dialog, const QString &Name)
{
    Dialog->selectFile(Name);
    if (auto *edit = Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        edit->setText(QFileInfo(Name).fileName());
    QMetaObject::invokeMethod(Dialog, "accept");
}
