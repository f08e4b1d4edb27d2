// No car-kit mode in this lab set-up: both paths take car kit 0.
