#pragma once

#include "dataset.h"

#include <QVariant>

// true when a field of this type holds a value: texts and floating fields
// when their text is not empty; integers and fixed-point amounts when above
// zero; dates when not zero; any other type always.
bool CampoTemValor(TipoCampo tipo, const QVariant& valor);
bool CampoTemValor(const CampoRef& campo);
