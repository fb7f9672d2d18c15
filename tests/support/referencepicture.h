// Compares a painted or grabbed picture with its reference kept in the test
// folder's data (TestPaths::TestData()). A pixel differs when one of its channels
// differs by more than ChannelTolerance; the picture passes while at most
// TolerancePercent of its pixels differ (text rendering may differ by a shade
// between font library versions and machines). Sizes must match. A missing
// reference is written from the picture, to be looked at and kept; a
// differing picture is written to the temporary folder.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include "tests/support/testpaths.h"
#include <cstdlib>

inline void ExpectLikeReferencePicture(const QImage &Picture, const QString &Name,
                                       double TolerancePercent = 1.0, int ChannelTolerance = 0)
{
    const QString path = TestPaths::TestData(Name);
    const QImage picture = Picture.convertToFormat(QImage::Format_RGB32);
    QImage reference;
    if (!reference.load(path)) {
        QDir().mkpath(TestPaths::TestData());
        picture.save(path);
        ADD_FAILURE() << "reference picture written: " << path.toStdString();
        return;
    }
    reference = reference.convertToFormat(QImage::Format_RGB32);
    const QString saved = QDir::temp().filePath(Name);
    if (reference.size() != picture.size()) {
        picture.save(saved);
        ADD_FAILURE() << Name.toStdString() << ": size differs; painted picture in "
                      << saved.toStdString();
        return;
    }
    const auto differs = [ChannelTolerance](QRgb A, QRgb B) {
        return std::abs(qRed(A) - qRed(B)) > ChannelTolerance ||
               std::abs(qGreen(A) - qGreen(B)) > ChannelTolerance ||
               std::abs(qBlue(A) - qBlue(B)) > ChannelTolerance;
    };
    qint64 differing = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            differing += differs(a[x], b[x]);
    }
    if (differing * 100.0 > TolerancePercent * picture.width() * picture.height()) {
        picture.save(saved);
        ADD_FAILURE() << Name.toStdString() << ": " << differing
                      << " pixels differ; painted picture in " << saved.toStdString();
    }
}
