/*
 * The special members are defined here because deleting through the unique_ptr needs the complete
 * TDataSet, which the header only forward-declares.
 */
#include "data/adapter/adapterinterface.h"

#include "rtl/data/dataset.h"

TDovCommandData::TDovCommandData() = default;
TDovCommandData::TDovCommandData(const TVariant &AValue) : Value(AValue) {}
TDovCommandData::TDovCommandData(TDovCommandData &&) noexcept = default;
TDovCommandData &TDovCommandData::operator=(TDovCommandData &&) noexcept = default;
TDovCommandData::~TDovCommandData() = default;

IDovOrvaneAdapter::~IDovOrvaneAdapter() = default;
