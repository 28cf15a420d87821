#pragma once
#include <nlohmann/json.hpp>

#include <QString>

// One POST under /api/ after the front checked it: a JSON object, the bearer token
// when one came, and the peer for the rate limits.
struct ApiRequest {
    QString path;
    nlohmann::json body = nlohmann::json::object();
    QString bearer;
    QString peer;
};
