// Partitions of tables (PostgreSQL's PARTITION OF, ATTACH PARTITION), read
// into tables that name their partitioned table in the custom property
// PartitionOf.
#pragma once

class TDatabaseSchema;

// A partition made with PARTITION OF, which lists no columns, takes those of
// its partitioned table; the keys and indexes that a partition has like its
// partitioned table's (a dump writes them for each partition and attaches
// them to the partitioned table's) are the partitioned table's and leave the
// partition, as the server gives them to it by itself.
void CompletePartitions(TDatabaseSchema *Schema);
