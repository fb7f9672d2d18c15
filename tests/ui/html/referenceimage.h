// Compares a painted image with a reference image kept with the tests' data.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

// The image must equal data/<Name> pixel for pixel. A missing reference is
// written from the image (to be looked at and kept); a differing image is
// written beside the temporary folder for comparison.
inline void ExpectMatchesReference(const QImage &Image, const QString &Name)
{
    const QString path = QStringLiteral(ORVANE_TEST_DATA "/") + Name;
    const QImage actual = Image.convertToFormat(QImage::Format_RGB32);
    QImage reference;
    if (!reference.load(path)) {
        QDir().mkpath(QStringLiteral(ORVANE_TEST_DATA));
        actual.save(path);
        ADD_FAILURE() << "reference image written: " << path.toStdString();
        return;
    }
    if (reference.convertToFormat(QImage::Format_RGB32) != actual) {
        const QString saved = QDir::temp().filePath(Name);
        actual.save(saved);
        ADD_FAILURE() << "image differs from " << path.toStdString() << "; painted image in "
                      << saved.toStdString();
    }
}
