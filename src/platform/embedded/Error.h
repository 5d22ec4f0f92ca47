#pragma once
// Errors of the embedded database layer: the engine's message and its
// result code (SQLite's extended result code; 0 for errors of the layer).

#include <QString>
#include <stdexcept>

namespace emb {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, int code = 0);

    QString message() const { return m_message; }
    int code() const { return m_code; }

private:
    QString m_message;
    int m_code;
};

}  // namespace emb
