/*
 * Takes sole ownership of one TDaoBDE. It includes the class's definition so the defaulted
 * destructor can delete it.
 */
#include "controller.h"

#include "daobde.h"

TBaseController::TBaseController(std::unique_ptr<TDaoBDE> dao) : m_dao(std::move(dao)) {}

TBaseController::~TBaseController() = default;
