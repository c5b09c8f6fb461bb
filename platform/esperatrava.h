#pragma once

// How long a statement waits for a row that another transaction holds (another
// workstation's posting, a back-office program with the record open) before the
// engine refuses it with a lock time-out. The Qt driver starts every transaction
// as WAIT without limit, which leaves a posting hanging for as long as the other
// program keeps the row; once a limit is set here, every transaction the driver
// starts afterwards in this process waits at most that long. Transactions that
// name their own parameters (NO WAIT locks) are left as they are.

// segundos <= 0: wait without limit (the engine's default).
void defineEsperaDeTrava(int segundos);
int esperaDeTrava();
