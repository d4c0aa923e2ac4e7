#include "runs/MailJob.h"
