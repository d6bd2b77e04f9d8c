// The precompiled headers' owners compile this one empty unit.
