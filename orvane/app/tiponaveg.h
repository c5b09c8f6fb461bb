#pragma once

// Record operations performed through TDM_Cupom::LockRecordII.
enum TTipoNaveg { tnEditar, tnSalvar, tnDeletar, tnCancelar };
