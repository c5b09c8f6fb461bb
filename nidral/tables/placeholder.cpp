// back-office table layer
