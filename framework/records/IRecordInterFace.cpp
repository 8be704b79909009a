/*
 * Gives the interface's virtual destructor its single defaulted body, outside the header.
 */
#include "IRecordInterFace.h"

IRecordInterFace::~IRecordInterFace() = default;
