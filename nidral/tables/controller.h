#pragma once

#include <memory>

class QProgressBar;
class TDaoBDE;

// Owns one access object; the per-table controllers add a typed pointer to it.
class TBaseController {
public:
    explicit TBaseController(std::unique_ptr<TDaoBDE> dao);
    virtual ~TBaseController();
    TBaseController(const TBaseController&) = delete;
    TBaseController& operator=(const TBaseController&) = delete;

    TDaoBDE* Dao() const { return m_dao.get(); }
    // Optional progress display a caller may attach (not owned).
    QProgressBar* ProgressBar = nullptr;

private:
    std::unique_ptr<TDaoBDE> m_dao;
};
