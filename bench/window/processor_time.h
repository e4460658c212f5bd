// The processor time this process has used so far, user and system together.
#pragma once

double ProcessorMilliseconds();
