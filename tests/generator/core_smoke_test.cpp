#include "tests/generator/test_util.h"
