#pragma once

#include <QString>
#include <optional>

namespace nidral {

// Turns the emitter's CFOP (how the seller sees the operation) into the
// buyer's entry CFOP. `atividade` is the note company's `Atividade`, or
// nothing when the note has no company or the company is not registered:
// then the CFOP is returned as it came. The freight CFOPs 5353/6353 become
// 1353 within one state and 2353 between states, judged by the start and
// end states of the document being loaded (never those of an earlier one).
QString ConverteCFOP(const QString& cfop, const std::optional<QString>& atividade,
                     const QString& ufInicio, const QString& ufFim);

} // namespace nidral
