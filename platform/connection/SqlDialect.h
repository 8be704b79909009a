#pragma once

namespace Vel {

enum class SqlDialect {
    SQLite,
    PostgreSQL,
};

} // namespace Vel
