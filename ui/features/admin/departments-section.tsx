/** Departments: the parts of the agency requests are routed to, and what each one keeps. */
import { Fragment, useCallback, useEffect, useState } from 'react';
import { useConfirm } from '../../shared/ui/confirm-dialog';
import type { AdminMessages } from './admin-messages';
import {
  countWorkOrders,
  createInventoryEntry,
  deleteDepartment,
  deleteInventoryEntry,
  loadDepartments,
  loadInventory,
  ownTenantId,
  submitDepartment,
  updateDepartment,
  type DepartmentRow,
  type InventoryRow,
} from './admin-backend';
import { uniqueSlug } from './domain/department-slug';
import {
  addKeyword,
  checkDepartmentEdit,
  deleteQuestion,
  deleteRefusal,
  inventoryLine,
} from './domain/departments';
import { InventoryImportPanel } from './inventory-import-panel';

interface Draft {
  name: string;
  system: string;
  retention: string;
  keywords: string[];
  typing: string;
}
const EMPTY_DRAFT: Draft = { name: '', system: '', retention: '', keywords: [], typing: '' };

export function DepartmentsSection({ messages }: { messages: AdminMessages }) {
  const { setError, setNotice } = messages;
  const { dialog, ask } = useConfirm();
  const [departments, setDepartments] = useState<DepartmentRow[]>([]);
  const [inventory, setInventory] = useState<InventoryRow[]>([]);
  const [busy, setBusy] = useState(0);
  const [newName, setNewName] = useState('');
  const [editing, setEditing] = useState<{ id: string; name: string; email: string } | null>(null);
  const [open, setOpen] = useState<string[]>([]);
  const [drafts, setDrafts] = useState<Record<string, Draft>>({});
  const [importOpen, setImportOpen] = useState(false);

  const reload = useCallback(() => {
    void Promise.allSettled([loadDepartments(), loadInventory()]).then(([d, i]) => {
      setDepartments(d.status === 'fulfilled' ? d.value : []);
      setInventory(i.status === 'fulfilled' ? i.value : []);
      const failed = [d, i].find((r) => r.status === 'rejected');
      if (failed && failed.status === 'rejected') setError(failed.reason);
    });
  }, [setError]);
  useEffect(reload, [reload]);

  const run = async (action: () => Promise<string | null | undefined>) => {
    setBusy((n) => n + 1);
    setError(null);
    setNotice(null);
    try {
      const notice = await action();
      if (notice) setNotice(notice);
      reload();
    } catch (e) {
      setError(e);
    } finally {
      setBusy((n) => Math.max(0, n - 1));
    }
  };
  const isBusy = busy > 0;
  const entriesOf = (deptId: string) => inventory.filter((r) => r.deptId === deptId);
  const draftOf = (deptId: string) => drafts[deptId] ?? EMPTY_DRAFT;
  const setDraft = (deptId: string, d: Draft) => setDrafts((all) => ({ ...all, [deptId]: d }));

  const create = () =>
    run(async () => {
      const name = newName.trim();
      const slug = uniqueSlug(
        name,
        departments.map((d) => d.slug),
      );
      if (slug === null) throw new Error('name must contain letters or digits');
      await submitDepartment(name, slug);
      setNewName('');
      return null;
    });

  const save = () =>
    run(async () => {
      if (!editing) return null;
      const others = departments.filter((d) => d.id !== editing.id).map((d) => d.slug);
      const checked = checkDepartmentEdit(editing.name, editing.email, others);
      if (!checked.ok) throw new Error(checked.error);
      await updateDepartment({ id: editing.id, ...checked });
      setEditing(null);
      return null;
    });

  const remove = (d: DepartmentRow) =>
    run(async () => {
      const refusal = deleteRefusal(d.name, await countWorkOrders(d.id));
      if (refusal) throw new Error(refusal);
      const entries = entriesOf(d.id);
      const sure = await ask({
        title: 'Delete this department?',
        question: deleteQuestion(d.name, entries.length),
        confirmLabel: 'Delete department',
      });
      if (!sure) return null;
      for (const e of entries) await deleteInventoryEntry(e.id);
      await deleteDepartment(d.id);
      if (editing?.id === d.id) setEditing(null);
      setOpen((o) => o.filter((id) => id !== d.id));
      setDrafts(({ [d.id]: _dropped, ...rest }) => rest);
      return `Deleted "${d.name}".`;
    });

  const addRecord = (deptId: string) =>
    run(async () => {
      const draft = draftOf(deptId);
      const tenantId = await ownTenantId();
      await createInventoryEntry(tenantId, {
        deptId,
        name: draft.name.trim(),
        system: draft.system,
        retention: draft.retention,
        keywords: addKeyword(draft.keywords, draft.typing),
      });
      setDraft(deptId, EMPTY_DRAFT);
      return null;
    });

  return (
    <div>
      {dialog}
      <h2>Departments</h2>
      <p>The parts of your agency that handle requests, and what each one keeps on file.</p>
      {departments.length === 0 ? (
        <p className="empty-state">No departments yet</p>
      ) : (
        <table>
          <thead>
            <tr>
              <th scope="col">Name</th>
              <th scope="col">
                Email keyword{' '}
                <span className="visually-hidden">
                  When a request email mentions this keyword, it can be routed to this department
                  automatically.
                </span>
              </th>
              <th scope="col">What this department keeps</th>
              <th scope="col">Actions</th>
            </tr>
          </thead>
          <tbody>
            {departments.map((d) => {
              const entries = entriesOf(d.id);
              const isOpen = open.includes(d.id);
              const draft = draftOf(d.id);
              return (
                <Fragment key={d.id}>
                  <tr>
                    {editing?.id === d.id ? (
                      <td colSpan={2}>
                        <label className="field">
                          <span className="field-label">Department name *</span>
                          <input
                            value={editing.name}
                            onChange={(e) => setEditing({ ...editing, name: e.target.value })}
                          />
                        </label>
                        <label className="field">
                          <span className="field-label">Intake email (optional)</span>
                          <input
                            type="email"
                            value={editing.email}
                            onChange={(e) => setEditing({ ...editing, email: e.target.value })}
                          />
                        </label>
                      </td>
                    ) : (
                      <>
                        <td>{d.name}</td>
                        <td>
                          <code>{d.slug}</code>
                        </td>
                      </>
                    )}
                    <td>
                      <button
                        type="button"
                        aria-expanded={isOpen}
                        onClick={() =>
                          setOpen((o) => (isOpen ? o.filter((id) => id !== d.id) : [...o, d.id]))
                        }
                      >
                        {isOpen ? 'Hide' : 'View'} ({entries.length})
                        <span className="visually-hidden"> records of {d.name}</span>
                      </button>
                    </td>
                    <td>
                      {editing?.id === d.id ? (
                        <>
                          <button
                            type="button"
                            disabled={isBusy || editing.name.trim() === ''}
                            onClick={() => void save()}
                          >
                            Save
                          </button>{' '}
                          <button type="button" onClick={() => setEditing(null)}>
                            Cancel
                          </button>
                        </>
                      ) : (
                        <>
                          <button
                            type="button"
                            disabled={isBusy}
                            onClick={() =>
                              setEditing({ id: d.id, name: d.name, email: d.intakeEmail ?? '' })
                            }
                          >
                            Edit<span className="visually-hidden"> {d.name}</span>
                          </button>{' '}
                          <button type="button" disabled={isBusy} onClick={() => void remove(d)}>
                            Delete<span className="visually-hidden"> {d.name}</span>
                          </button>
                        </>
                      )}
                    </td>
                  </tr>
                  {isOpen ? (
                    <tr>
                      <td colSpan={4}>
                        {entries.length === 0 ? (
                          <p>Nothing listed yet — what does {d.name} hold?</p>
                        ) : (
                          <ul aria-label={`Records of ${d.name}`}>
                            {entries.map((r) => (
                              <li key={r.id}>
                                {inventoryLine(r)}{' '}
                                <button
                                  type="button"
                                  disabled={isBusy}
                                  onClick={() =>
                                    void run(() => deleteInventoryEntry(r.id).then(() => null))
                                  }
                                >
                                  remove<span className="visually-hidden"> {r.name}</span>
                                </button>
                              </li>
                            ))}
                          </ul>
                        )}
                        <fieldset>
                          <legend>Add a record to {d.name}</legend>
                          <label className="field">
                            <span className="field-label">Record type *</span>
                            <input
                              value={draft.name}
                              onChange={(e) => setDraft(d.id, { ...draft, name: e.target.value })}
                            />
                          </label>
                          <label className="field">
                            <span className="field-label">Where it lives</span>
                            <input
                              value={draft.system}
                              onChange={(e) => setDraft(d.id, { ...draft, system: e.target.value })}
                            />
                          </label>
                          <label className="field">
                            <span className="field-label">How long it&apos;s kept</span>
                            <input
                              value={draft.retention}
                              onChange={(e) =>
                                setDraft(d.id, { ...draft, retention: e.target.value })
                              }
                            />
                          </label>
                          <label className="field">
                            <span className="field-label">Keywords</span>
                            <input
                              value={draft.typing}
                              aria-describedby={`kw-tip-${d.id}`}
                              onChange={(e) => {
                                const value = e.target.value;
                                if (value.endsWith(',')) {
                                  setDraft(d.id, {
                                    ...draft,
                                    keywords: addKeyword(draft.keywords, value.slice(0, -1)),
                                    typing: '',
                                  });
                                } else setDraft(d.id, { ...draft, typing: value });
                              }}
                              onKeyDown={(e) => {
                                if (e.key === 'Enter' && !e.nativeEvent.isComposing) {
                                  e.preventDefault();
                                  setDraft(d.id, {
                                    ...draft,
                                    keywords: addKeyword(draft.keywords, draft.typing),
                                    typing: '',
                                  });
                                }
                              }}
                            />
                            <span className="field-hint" id={`kw-tip-${d.id}`}>
                              Words that, when a request mentions them, hint this record may be
                              responsive. Add one at a time.
                            </span>
                          </label>
                          <button
                            type="button"
                            disabled={draft.typing.trim() === ''}
                            onClick={() =>
                              setDraft(d.id, {
                                ...draft,
                                keywords: addKeyword(draft.keywords, draft.typing),
                                typing: '',
                              })
                            }
                          >
                            Add keyword
                          </button>
                          {draft.keywords.map((k) => (
                            <span className="chip" key={k}>
                              {k}{' '}
                              <button
                                type="button"
                                aria-label={`Remove keyword ${k}`}
                                onClick={() =>
                                  setDraft(d.id, {
                                    ...draft,
                                    keywords: draft.keywords.filter((x) => x !== k),
                                  })
                                }
                              >
                                ×
                              </button>
                            </span>
                          ))}
                          <div>
                            <button
                              type="button"
                              disabled={isBusy || draft.name.trim() === ''}
                              onClick={() => void addRecord(d.id)}
                            >
                              Add record
                            </button>
                          </div>
                        </fieldset>
                      </td>
                    </tr>
                  ) : null}
                </Fragment>
              );
            })}
          </tbody>
        </table>
      )}
      <label className="field">
        <span className="field-label">New department name</span>
        <input value={newName} onChange={(e) => setNewName(e.target.value)} />
      </label>
      <button
        type="button"
        disabled={isBusy || newName.trim() === ''}
        onClick={() => void create()}
      >
        Add department
      </button>
      <p>
        <button type="button" aria-expanded={importOpen} onClick={() => setImportOpen((o) => !o)}>
          {importOpen ? 'Hide spreadsheet import' : 'Import from a spreadsheet'}
        </button>{' '}
        Bringing a long record schedule? Upload it once instead of typing each series by hand.
      </p>
      {importOpen ? (
        <InventoryImportPanel departments={departments} busy={isBusy} onImported={reload} />
      ) : null}
    </div>
  );
}
