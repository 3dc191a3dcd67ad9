// The gallery of programs: the saver's embedded program, the collection of finished textures that
// the savers install (collection/collection.json) and an example per operator
// (examples/examples.json), each entry with its small picture, each a button that loads its
// program into the editor.
//   const {collection, examples} = await buildGallery(list, {onEmbedded(), onProgram(folder, name)});
//   (each a list of {name, about}; folder is "collection" or "examples")
// Pictures are small and load lazily, so the list costs little on a first visit; the embedded
// program's is one of its textures (made at build time, as the others).

const kThumbnailPixels = 48;

function entry(list, name, about, thumb, onClick) {
  const li = document.createElement("li");
  const button = document.createElement("button");
  button.type = "button";
  button.dataset.program = name;
  button.title = about;
  const img = document.createElement("img");
  img.src = thumb;
  img.alt = "";
  img.width = kThumbnailPixels;
  img.height = kThumbnailPixels;
  img.loading = "lazy";
  img.decoding = "async";
  button.append(img);
  const label = document.createElement("span");
  label.textContent = name;
  button.append(label);
  button.addEventListener("click", onClick);
  li.append(button);
  list.append(li);
}

function heading(list, text) {
  const li = document.createElement("li");
  li.className = "group";
  const h = document.createElement("h3");
  h.textContent = text;
  li.append(h);
  list.append(li);
}

// The entries a folder's list names: plain names only (they become paths), descriptions as text.
async function listed(folder) {
  try {
    const list = await (await fetch(`${folder}/${folder}.json`)).json();
    if (Array.isArray(list))
      return list.filter((e) => e && typeof e.name === "string" && /^\w{1,64}$/.test(e.name) && typeof e.about === "string");
  } catch (e) {
    // No list: the group stays empty.
  }
  return [];
}

export async function buildGallery(list, { onEmbedded, onProgram }) {
  list.replaceChildren();
  entry(list, "Embedded program", "The saver's own program: a new texture every scene", "embedded.thumb.png", onEmbedded);
  const [collection, examples] = await Promise.all([listed("collection"), listed("examples")]);
  const groups = [
    ["collection", "Collection", collection],
    ["examples", "Operator examples", examples],
  ];
  for (const [folder, title, entries] of groups) {
    if (entries.length === 0) continue;
    heading(list, title);
    for (const e of entries) entry(list, e.name, e.about, `${folder}/${e.name}.thumb.png`, () => onProgram(folder, e.name));
  }
  return { collection, examples };
}
