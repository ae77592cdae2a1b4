-- The values of a new game; each field of the profile record adds its start value here.
DEFAULT_PROFILE = {};
