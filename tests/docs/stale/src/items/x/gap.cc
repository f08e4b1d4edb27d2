// Fixture: the gap was closed; the car-kit route mapping is here now.
