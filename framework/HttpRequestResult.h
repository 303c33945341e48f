#pragma once
// Base record of parsed server results (ResultParser::ParseResult fills it). Subclasses add their own
// fields, read from requestResult, and need a constructor without parameters. Texts that the reply did
// not give are empty.
#include <cstdint>
#include <string>

namespace Vantor {

class HttpRequestResult {
public:
    virtual ~HttpRequestResult() = default;

    bool isSuccess = false;    // the request arrived and the server answered with status "ok"
    int64_t timestamp = 0;     // the envelope's "timestamp"
    std::string errorCode;     // the envelope's "error" members,
    std::string errorMessage;  // or the parse failure's message in errorMessage
    std::string errorDetails;
    std::string requestResult;  // the raw reply text
    std::string requestError;   // the transport error text; empty when there was none

    // "isSuccess=True,requestResult=...,requestError=...,errorCode=...,errorMessage=...,errorDetails=...";
    // log lines that take a result print this.
    virtual std::string ToString() const;
};

}  // namespace Vantor
