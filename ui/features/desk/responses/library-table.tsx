/** The library of reusable blocks with their actions. */
import { CANNED_CATEGORY_LABELS, type LibraryBlock } from '../../../domain/canned-responses';
import { EmptyState, ScrollRegion } from '../../../shared/ui/page-parts';

interface LibraryTableProps {
  blocks: readonly LibraryBlock[];
  onCopy: (block: LibraryBlock) => void;
  onMakeCopy: (block: LibraryBlock) => void;
  onEdit: (block: LibraryBlock) => void;
  onDelete: (block: LibraryBlock) => void;
}

export function LibraryTable({ blocks, onCopy, onMakeCopy, onEdit, onDelete }: LibraryTableProps) {
  if (blocks.length === 0)
    return (
      <EmptyState
        title="No reusable text yet"
        body="Make an editable copy of a built-in block below to get started."
      />
    );
  return (
    <ScrollRegion label="Library blocks">
      <table className="table">
        <thead>
          <tr>
            <th>Title</th>
            <th>Category</th>
            <th>Created by</th>
            <th>Body</th>
            <th>
              <span className="visually-hidden">Actions</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {blocks.map((b) => (
            <tr key={b.id}>
              <td>{b.title}</td>
              <td>{CANNED_CATEGORY_LABELS[b.category]}</td>
              <td>{b.system ? 'Built-in' : 'You'}</td>
              <td className="responses-body" title={b.body}>
                {b.body}
              </td>
              <td>
                <div className="actions">
                  <button
                    type="button"
                    className="btn btn-sm"
                    aria-label={`Copy text of ${b.title}`}
                    onClick={() => onCopy(b)}
                  >
                    Copy text
                  </button>
                  {b.system ? (
                    <button
                      type="button"
                      className="btn btn-sm"
                      aria-label={`Make an editable copy of ${b.title}`}
                      onClick={() => onMakeCopy(b)}
                    >
                      Make an editable copy
                    </button>
                  ) : (
                    <>
                      <button
                        type="button"
                        className="btn btn-sm"
                        aria-label={`Edit ${b.title}`}
                        onClick={() => onEdit(b)}
                      >
                        Edit
                      </button>
                      <button
                        type="button"
                        className="btn btn-sm"
                        aria-label={`Delete ${b.title}`}
                        onClick={() => onDelete(b)}
                      >
                        Delete
                      </button>
                    </>
                  )}
                </div>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </ScrollRegion>
  );
}
