/*
 * Renders a result record as one line of text, with the fields filled into numbered placeholders
 * in argument order.
 */
#include "framework/HttpRequestResult.h"

#include "platform/engine/Format.h"

namespace Vantor {

std::string HttpRequestResult::ToString() const {
    return engine::Format(
        "isSuccess={0},requestResult={1},requestError={2},errorCode={3},errorMessage={4},errorDetails={5}",
        isSuccess, requestResult, requestError, errorCode, errorMessage, errorDetails);
}

}  // namespace Vantor
