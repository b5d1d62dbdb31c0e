/// @file
/// The whole public interface in one include.
#pragma once

#include "vantrel/error.h"
#include "vantrel/form.h"
#include "vantrel/keys.h"
#include "vantrel/multiple_file.h"
#include "vantrel/pager.h"
#include "vantrel/panel.h"
#include "vantrel/pick_list.h"
#include "vantrel/session.h"
#include "vantrel/text.h"
#include "vantrel/version.h"
