# Install rules and packaging are added here.
