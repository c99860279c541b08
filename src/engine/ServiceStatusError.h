#pragma once

#include "core/ReviewError.h"

// The error of an answer whose status was outside 200–299, thrown as the ReviewError the user
// reads but remembering the status: a review tells from it whether one stage failed or the
// service turned every request away. Whoever catches a ReviewError gets it unchanged.
struct ServiceStatusError : ReviewError {
    int httpStatus = 0;

    ServiceStatusError(const ReviewError &error, int httpStatus)
        : ReviewError(error)
        , httpStatus(httpStatus)
    {}
};
